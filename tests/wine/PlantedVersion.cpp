// A VERSION.dll as someone who can write the program's folder would plant it. Loading it
// leaves the file "planted-version-loaded" beside it, which names, one a line, every loaded
// module whose import table names VERSION.dll: the modules that made the loader take it. It
// exports the four functions the program reads version resources with, so that a program
// importing them statically would take it; each fails.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool ImportsVersion(HMODULE module) {
    auto* base = reinterpret_cast<const BYTE*>(module);
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return false;
    }
    auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
    for (; entry->Name != 0; ++entry) {
        if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), "version.dll") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) {
        return TRUE;
    }
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    ::K32EnumProcessModules(::GetCurrentProcess(), modules.data(),
                            static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed);
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    std::string importers;
    for (HMODULE module : modules) {
        char name[MAX_PATH] = {};
        if (module != instance && ImportsVersion(module) &&
            ::GetModuleFileNameA(module, name, MAX_PATH) > 0) {
            importers += std::string(name) + "\n";
        }
    }
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(instance, path, MAX_PATH);
    std::string marker(path, length);
    marker = marker.substr(0, marker.find_last_of('\\') + 1) + "planted-version-loaded";
    HANDLE file = ::CreateFileA(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        ::WriteFile(file, importers.data(), static_cast<DWORD>(importers.size()), &written,
                    nullptr);
        ::CloseHandle(file);
    }
    return TRUE;
}

extern "C" __attribute__((dllexport)) DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR, LPDWORD) {
    return 0;
}
extern "C" __attribute__((dllexport)) BOOL WINAPI GetFileVersionInfoA(LPCSTR, DWORD, DWORD,
                                                                      LPVOID) {
    return FALSE;
}
extern "C" __attribute__((dllexport)) BOOL WINAPI VerQueryValueA(LPCVOID, LPCSTR, LPVOID*, PUINT) {
    return FALSE;
}
extern "C" __attribute__((dllexport)) DWORD WINAPI VerLanguageNameA(DWORD, LPSTR, DWORD) {
    return 0;
}
