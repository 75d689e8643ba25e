// Every fuzz target runs in the code page VENTRIX_CODE_PAGE names (936 when unset, 1252 or 65001):
// the stand-ins convert and the text helpers step through characters in it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Text.h"
#include "platform/host/HostPlatform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* chosen = std::getenv("VENTRIX_CODE_PAGE");
    auto codePage = static_cast<std::uint32_t>(chosen != nullptr ? std::stoul(chosen) : 936);
    platform::host::SetCodePage(codePage);
    text::UseActiveCodePage();
    return 0;
}
