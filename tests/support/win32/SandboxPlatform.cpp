// The scratch registry on the real platform: the two scratch keys, deleted whole.
#include <windows.h>

#include "support/Sandbox.h"

namespace sandbox {

void Clear() {
    ::RegDeleteTreeA(HKEY_CURRENT_USER, kUserSub);
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kMachineSub);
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
