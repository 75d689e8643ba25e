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

namespace {

std::string Convert(const std::string& text, UINT from, UINT to) {
    if (text.empty()) {
        return std::string();
    }
    auto length = static_cast<int>(text.size());
    int wideSize = ::MultiByteToWideChar(from, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wideSize > 0 ? wideSize : 0), L'\0');
    ::MultiByteToWideChar(from, 0, text.data(), length, wide.data(), wideSize);
    int size = ::WideCharToMultiByte(to, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(to, 0, wide.data(), wideSize, converted.data(), size, nullptr, nullptr);
    return converted;
}

}  // namespace

std::string AnsiToUtf8(const std::string& text) {
    return Convert(text, CP_ACP, CP_UTF8);
}

std::string Utf8ToAnsi(const std::string& text) {
    return Convert(text, CP_UTF8, CP_ACP);
}

}  // namespace platform
