// The version-resource seam over version.dll. The DLL is not imported: it is no KnownDLL, so
// the loader would look for it beside the program first, and a copy planted there would run
// inside the elevated process before its first line. It is loaded from the system folder when
// a version resource is first read.
#include "platform/Version.h"

#include <windows.h>

#include "platform/win32/SystemLibrary.h"

namespace platform {
namespace {

struct VersionFunctions {
    using SizeFunction = DWORD(WINAPI*)(LPCSTR, LPDWORD);
    using InfoFunction = BOOL(WINAPI*)(LPCSTR, DWORD, DWORD, LPVOID);
    using QueryFunction = BOOL(WINAPI*)(LPCVOID, LPCSTR, LPVOID*, PUINT);
    using WideQueryFunction = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    using LanguageFunction = DWORD(WINAPI*)(DWORD, LPSTR, DWORD);

    win32::SystemLibrary library{"version.dll"};
    SizeFunction size = library.Find<SizeFunction>("GetFileVersionInfoSizeA");
    InfoFunction info = library.Find<InfoFunction>("GetFileVersionInfoA");
    QueryFunction query = library.Find<QueryFunction>("VerQueryValueA");
    WideQueryFunction wideQuery = library.Find<WideQueryFunction>("VerQueryValueW");
    LanguageFunction language = library.Find<LanguageFunction>("VerLanguageNameA");
};

const VersionFunctions& Version() {
    static const VersionFunctions functions;
    return functions;
}

}  // namespace

std::uint32_t GetFileVersionInfoSizeA(const char* path) {
    return Version().size != nullptr ? Version().size(path, nullptr) : 0;
}

bool GetFileVersionInfoA(const char* path, std::uint32_t size, void* block) {
    return Version().info != nullptr && Version().info(path, 0, size, block) != FALSE;
}

bool VerQueryValueA(const void* block, const char* subBlock, const void** value,
                    std::uint32_t* length) {
    void* found = nullptr;
    UINT size = 0;
    BOOL ok = Version().query != nullptr && Version().query(block, subBlock, &found, &size);
    *value = found;
    *length = size;
    return ok != FALSE;
}

bool VerQueryValueW(const void* block, const char16_t* subBlock, const void** value,
                    std::uint32_t* length) {
    void* found = nullptr;
    UINT size = 0;
    BOOL ok = Version().wideQuery != nullptr &&
              Version().wideQuery(block, reinterpret_cast<const wchar_t*>(subBlock), &found, &size);
    *value = found;
    *length = size;
    return ok != FALSE;
}

std::uint32_t VerLanguageNameA(std::uint32_t language, char* buffer, std::uint32_t size) {
    return Version().language != nullptr ? Version().language(language, buffer, size) : 0;
}

}  // namespace platform
