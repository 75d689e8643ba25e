// The scratch registry on the host stand-in: a fresh, empty registry for every case.
#include "platform/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "support/Sandbox.h"

namespace sandbox {

void Clear() {
    platform::host::ResetRegistry();
}

std::optional<std::size_t> OpenKeyHandles() {
    return platform::host::OpenKeyHandleCount();
}

bool OnHostStandIn() {
    return true;
}

bool UseProcessCodePage(std::uint32_t codePage) {
    platform::host::SetCodePage(codePage);
    return platform::GetACP() == codePage;
}

bool UseWow64Process(bool wow64) {
    platform::host::SetProcessKind(wow64 ? platform::host::ProcessKind::Wow64
                                         : platform::host::ProcessKind::Native64);
    return true;
}

}  // namespace sandbox
