// A DLL of the system folder, loaded by its full path when first wanted. The program may run
// from a folder that others can write, so no DLL it loads is ever looked for there or anywhere
// else along the search order.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

class SystemLibrary {
  public:
    // `name` is the DLL's file name in the system folder, such as "version.dll".
    explicit SystemLibrary(const char* name) {
        char folder[MAX_PATH] = {};
        UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) {
            return;
        }
        std::string path = std::string(folder, length) + "\\" + name;
        module_ = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    }
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;
    ~SystemLibrary() {
        if (module_ != nullptr) {
            ::FreeLibrary(module_);
        }
    }

    // The exported function `name` as the type `Function`; null when the DLL did not load or
    // lacks it.
    template <typename Function>
    Function Find(const char* name) const {
        if (module_ == nullptr) {
            return nullptr;
        }
        return reinterpret_cast<Function>(
            reinterpret_cast<void (*)()>(::GetProcAddress(module_, name)));
    }

  private:
    HMODULE module_ = nullptr;
};

// The program runs elevated, often from a folder others can write (Downloads, a USB stick, a
// share): every DLL loaded from here on comes from the system folder. SetDefaultDllDirectories
// is looked up, since older systems lack it; SetDllDirectoryA("") takes the current folder
// out of the search where it is missing.
inline void RestrictDllSearch() {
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

}  // namespace platform::win32
