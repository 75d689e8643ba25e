// The texts of a file's version resource.
#pragma once

#include <cstddef>
#include <string>

// The texts read from a file's version resource, empty when absent.
struct VersionInfo {
    std::string fileVersion;
    std::string fileDescription;
    std::string internalName;
    std::string companyName;
    std::string legalCopyright;
    std::string legalTrademarks;
    std::string originalFilename;
    std::string productName;
    std::string productVersion;
    std::string languages;  // the language names of the translation table, joined by ", "
    std::string comments;
};

// The longest text a field keeps, in bytes; a longer one is cut at a character boundary. Code
// page 936 keeps 255 bytes; UTF-8 keeps every text of up to 255 UTF-16 characters whole, the
// longest a key name can be, at up to three bytes each.
std::size_t MaxVersionTextBytes();

// Fills `info` from the version resource of the file as Explorer sees the disk; 1 when the file
// has one, else 0 with every field empty.
int ReadVersionInfo(const std::string& path, VersionInfo& info);
