#include "app/Program.h"

#include <cstdlib>
#include <vector>

#include "app/Elevation.h"
#include "common/Text.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"
#include "ui/UserInterface.h"

namespace {

// A path of 32,767 UTF-16 characters (the longest Windows knows) in UTF-8.
constexpr std::uint32_t kLongestModulePathBytes = 3 * 32768;

bool cleanedUp = false;

void ExitCleanupAtExit() {
    ExitCleanup();
}

// The program's own file name, whatever its length: the buffer grows until the name fits.
std::string ModuleFileName() {
    std::vector<char> buffer(260);
    for (;;) {
        auto size = static_cast<std::uint32_t>(buffer.size());
        std::uint32_t length = platform::GetModuleFileNameA(buffer.data(), size);
        if (length + 1 < size) {
            return std::string(buffer.data(), length);
        }
        if (size >= kLongestModulePathBytes) {
            return std::string();
        }
        buffer.resize(2 * buffer.size());
    }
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
    SplitModulePath(ModuleFileName(), runDirectory, executableName);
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
