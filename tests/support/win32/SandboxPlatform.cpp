// The scratch registry on the real platform: the two scratch keys, deleted whole.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/Registry.h"
#include "support/Sandbox.h"

namespace sandbox {
namespace {

// Deletes the key with everything below it, a link as a link: RegDeleteTree would follow a
// link that a case left behind and delete its target, then fail on the link.
void DeleteWhole(HKEY parent, const wchar_t* name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(parent, name, REG_OPTION_OPEN_LINK, KEY_READ | DELETE | KEY_WOW64_64KEY,
                        &key) != ERROR_SUCCESS) {
        return;
    }
    std::vector<std::wstring> children;
    wchar_t child[256];
    DWORD length = 256;
    for (DWORD index = 0; ::RegEnumKeyExW(key, index, child, &length, nullptr, nullptr, nullptr,
                                          nullptr) == ERROR_SUCCESS;
         ++index, length = 256) {
        children.emplace_back(child, length);
    }
    for (const std::wstring& each : children) {
        DeleteWhole(key, each.c_str());
    }
    platform::NtDeleteKey(reinterpret_cast<platform::KeyHandle>(key));
    ::RegCloseKey(key);
}

}  // namespace

void Clear() {
    DeleteWhole(HKEY_CURRENT_USER, L"Software\\VentrixTests");
    DeleteWhole(HKEY_LOCAL_MACHINE, L"SOFTWARE\\VentrixTests");
    // The 32-bit view's copy of the machine's scratch key, which some cases make on purpose.
    HKEY software32 = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                        &software32) == ERROR_SUCCESS) {
        ::RegDeleteTreeA(software32, "VentrixTests");
        ::RegCloseKey(software32);
    }
}

std::optional<std::size_t> OpenKeyHandles() {
    return std::nullopt;
}

bool OnHostStandIn() {
    return false;
}

bool UseProcessCodePage(std::uint32_t codePage) {
    return ::GetACP() == codePage;
}

bool UseWow64Process(bool wow64) {
    BOOL underWow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &underWow64) && (underWow64 != FALSE) == wow64;
}

}  // namespace sandbox
