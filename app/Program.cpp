#include "app/Program.h"

#include <cstdlib>

#include "app/Elevation.h"
#include "common/ModulePath.h"
#include "common/Text.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"
#include "ui/UserInterface.h"

namespace {

bool cleanedUp = false;

void ExitCleanupAtExit() {
    ExitCleanup();
}

// The first step of the main window's "created" handler: in a process that is not elevated
// (and was not relaunched already) relaunches elevated and ends the process.
void RelaunchUnlessElevated() {
    if (IsProcessElevated() || StartedByRelaunch(platform::GetCommandLineA())) {
        return;
    }
    RelaunchElevated(OwnExecutablePath(), kRelaunchParameter);
    EndProgram(0);
}

}  // namespace

void SplitModulePath(const std::string& modulePath, std::string& directory, std::string& name) {
    std::size_t last = text::LastBackslash(modulePath);
    if (last == std::string::npos) {
        directory.clear();
        name = modulePath;
        return;
    }
    directory = modulePath.substr(0, last);
    name = modulePath.substr(last + 1);
}

int RunProgram() {
    cleanedUp = false;
    ResetWindowCount();

    text::UseActiveCodePage();
    platform::OleInitialize();
    SplitModulePath(OwnModulePath(), runDirectory, executableName);
    // With its backslash a drive's root stays the root ("C:" alone names the drive's
    // current folder).
    platform::SetCurrentDirectoryA((runDirectory + "\\").c_str());

    registry = std::make_unique<RegistryAccess>();
    versionInfo = std::make_unique<VersionInfo>();
    selectedPath.clear();
    shortcutName.clear();
    previousWindowProc = nullptr;

    static const bool registered = std::atexit(ExitCleanupAtExit) == 0;
    static_cast<void>(registered);

    CreateMainWindow(RelaunchUnlessElevated);

    int exitCode = RunMessageLoopWhileWindowsOpen();
    ExitCleanup();
    return exitCode;
}

void EndProgram(std::uint32_t exitCode) {
    ExitCleanup();
    platform::ExitProcess(exitCode);
}

void ExitCleanup() {
    if (cleanedUp) {
        return;
    }
    cleanedUp = true;
    registry.reset();
    selectedPath.clear();
    shortcutName.clear();
    versionInfo.reset();
    platform::OleUninitialize();
}
