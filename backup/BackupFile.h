// What a backup file may hold.
#pragma once

#include <string>

// True when every key that the registry file names, to be written ("[key]") or deleted
// ("[-key]"), is `allowedKey` or lies below it (letter case aside). A key line's name runs to
// its last "]", as the registry editor reads it. The file must be in one of the registry
// editor's formats, "Windows Registry Editor Version 5.00" (UTF-16LE after its byte order
// mark) or "REGEDIT4" (8-bit), and hold no zero character. A key that merely begins with the
// same letters (...\shellX, ...\shell]X) lies outside; so does a key line without "]".
bool NamesOnlyKeysBelow(const std::string& bytes, const std::string& allowedKey);
