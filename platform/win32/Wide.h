// Conversions between the 8-bit code pages and UTF-16, for the win32 side of the seam.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace platform::win32 {

// UTF-16 text. A vector, not std::wstring: the static runtime's std::wstring comes as one
// large piece that the linker cannot trim, and the window program would carry all of it.
using WideText = std::vector<wchar_t>;

// `text` in `codePage` as UTF-16; empty for an empty text.
inline WideText ToWide(const std::string& text, UINT codePage) {
    if (text.empty()) {
        return WideText();
    }
    auto length = static_cast<int>(text.size());
    int size = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
    WideText wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    ::MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), size);
    return wide;
}

// `length` UTF-16 characters as text in `codePage`.
inline std::string FromWide(const wchar_t* wide, int length, UINT codePage) {
    if (length <= 0) {
        return std::string();
    }
    int size = ::WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(codePage, 0, wide, length, text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace platform::win32
