// Names taken from paths.
#pragma once

#include <string>

// The extension of the path's last component with its dot (".exe"), or the empty text.
std::string GetExtension(const std::string& path);
// The path's last component, with or without its extension.
std::string GetFileName(const std::string& path, bool keepExtension);
