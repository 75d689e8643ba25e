// Shell shortcuts (.lnk files).
#pragma once

#include <string>

// The file-system path the shortcut points to, without its arguments, as Explorer (a 64-bit
// process on 64-bit Windows) sees it, whatever process reads it: a target stored relative to a
// folder variable is expanded with the 64-bit values. The empty text when the shortcut cannot be
// read or points to no file-system object. The target may not exist.
std::string ResolveShortcutTarget(const std::string& shortcutPath);
