/*
 * Splits a path's last component and extension using the platform's shell calls; an empty path
 * makes no call.
 */
#include "intake/FileNames.h"

#include "platform/Shell.h"

std::string GetExtension(const std::string& path) {
    if (path.empty()) {
        return std::string();
    }
    return std::string(platform::PathFindExtensionA(path.c_str()));
}

std::string GetFileName(const std::string& path, bool keepExtension) {
    std::string name = path.empty() ? std::string() : platform::PathFindFileNameA(path.c_str());
    if (keepExtension) {
        return name;
    }
    // Cuts the extension's length off the end: "setup.exe" less ".exe" leaves "setup".
    return name.substr(0, name.size() - GetExtension(name).size());
}
