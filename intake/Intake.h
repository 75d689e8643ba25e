// Files offered for a new entry (dropped, chosen in the dialog or named on the command line),
// and the names a new entry can take from them.
#pragma once

#include <string>
#include <vector>

#include "intake/VersionInfo.h"

// A file offered for a new entry, as the program takes it.
struct OfferedFile {
    // The executable: the file itself, or a shortcut's target (empty when the shortcut cannot
    // be read or points to no file-system object).
    std::string path;
    // A shortcut's own file name without its extension; empty for any other file.
    std::string shortcutName;
    // Whether `path` names an executable, by its extension ".exe" in any letter case; a
    // shortcut's target only when it is also an existing file as Explorer sees the disk.
    bool executable = false;
};

// Whether `path` names an existing file, not a folder, as Explorer (a 64-bit process on 64-bit
// Windows) sees the disk, whatever process asks.
bool IsExistingFile(const std::string& path);

// Takes a file by its name: a shortcut (".lnk" in any letter case) is resolved to its target.
OfferedFile OfferFile(const std::string& name);

// The names an entry for `path` can take, in this order, each only when not empty: the file
// description and the product name of its version resource (read into `info`), its file name
// without extension, and `shortcutName`. Equal names are kept.
std::vector<std::string> NameCandidates(const std::string& path, const std::string& shortcutName,
                                        VersionInfo& info);
