// The texts of a file's version resource.
#pragma once

#include <string>

#include "app/Globals.h"

// The longest text a field keeps, in bytes; a longer one is cut at a character boundary. Code
// page 936 keeps 255 bytes; UTF-8 keeps every text of up to 255 UTF-16 characters whole, the
// longest a key name can be, at up to three bytes each.
std::size_t MaxVersionTextBytes();

// Fills `info` from the file's version resource; 1 when the file has one, else 0 with every
// field empty.
int ReadVersionInfo(const std::string& path, VersionInfo& info);
