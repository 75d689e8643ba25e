// The code-page seam over kernel32.
#include "platform/CodePage.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace platform {

std::uint32_t GetACP() {
    return ::GetACP();
}

bool IsDBCSLeadByte(unsigned char byte) {
    return ::IsDBCSLeadByteEx(::GetACP(), byte) != FALSE;
}

int WideCharToMultiByte(const char16_t* text, int length, char* buffer, int size) {
    if (length <= 0) {
        return 0;
    }
    return ::WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const wchar_t*>(text), length, buffer,
                                 size, nullptr, nullptr);
}

namespace {

std::string Convert(const std::string& text, UINT from, UINT to) {
    win32::WideText wide = win32::ToWide(text, from);
    return win32::FromWide(wide.data(), static_cast<int>(wide.size()), to);
}

}  // namespace

std::string AnsiToUtf8(const std::string& text) {
    return Convert(text, CP_ACP, CP_UTF8);
}

std::string Utf8ToAnsi(const std::string& text) {
    return Convert(text, CP_UTF8, CP_ACP);
}

}  // namespace platform
