/*
 * Defines the window program's shared state declared in Globals.h; every object starts empty or
 * null until start-up fills it.
 */
#include "ui/Globals.h"

std::unique_ptr<RegistryAccess> registry;
std::string selectedPath;
std::string shortcutName;
std::unique_ptr<VersionInfo> versionInfo;
platform::WindowProc previousWindowProc = nullptr;
std::string runDirectory;
std::string executableName;

std::string OwnExecutablePath() {
    // runDirectory never ends in a backslash, so the separator is added here: "C:" with "x.exe"
    // gives "C:\x.exe".
    return runDirectory + "\\" + executableName;
}
