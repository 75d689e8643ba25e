// The Windows entry point of the console program.
#include <windows.h>

#include "platform/Entry.h"
#include "platform/win32/SystemLibrary.h"

int main() {
    platform::win32::RestrictDllSearch();
    return ProgramMain();
}
