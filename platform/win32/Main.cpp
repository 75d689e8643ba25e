// The Windows entry point of the window program.
#include <windows.h>

#include "platform/Entry.h"
#include "platform/win32/SystemLibrary.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    platform::win32::RestrictDllSearch();
    return ProgramMain();
}
