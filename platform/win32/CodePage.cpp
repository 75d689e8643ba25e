// The code-page seam over kernel32.
#include "platform/CodePage.h"

#include <windows.h>

namespace platform {

std::uint32_t GetACP() {
    return ::GetACP();
}

int WideCharToMultiByte(const char16_t* text, int length, char* buffer, int size) {
    if (length <= 0) {
        return 0;
    }
    return ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), length, buffer,
                                 size, nullptr, nullptr);
}

}  // namespace platform
