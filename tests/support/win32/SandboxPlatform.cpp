// The scratch registry on the real platform: the two scratch keys, deleted whole.
#include <windows.h>

#include "support/Sandbox.h"

namespace sandbox {

void Clear() {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kUserSub);
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kMachineSub);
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
