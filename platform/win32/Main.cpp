// The Windows entry point of the window program.
#include <windows.h>

#include <cstdlib>

#include "platform/Entry.h"
#include "platform/win32/SystemLibrary.h"

// What an exception that escapes does: end the program. The runtime's own handler reports it
// on a console the window program does not have, and brings its name demangler along, some
// 46 KB of the executable.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::win32::RestrictDllSearch();
    return ProgramMain();
}
