// The Windows entry point.
#include <windows.h>

#include "platform/Entry.h"

namespace {

// The program runs elevated, often from a folder others can write (Downloads, a USB stick, a
// share): every DLL loaded from here on comes from the system folder. SetDefaultDllDirectories
// is looked up, since older systems lack it; SetDllDirectoryA("") takes the current folder
// out of the search where it is missing.
void RestrictDllSearch() {
    using SetDefaultDirectories = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
    auto setDefault = kernel != nullptr
                          ? reinterpret_cast<SetDefaultDirectories>(reinterpret_cast<void (*)()>(
                                ::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                          : nullptr;
    if (setDefault != nullptr) {
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    ::SetDllDirectoryA("");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    RestrictDllSearch();
    return ProgramMain();
}
