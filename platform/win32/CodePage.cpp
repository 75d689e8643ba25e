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

int CompareStringOrdinal(const char16_t* first, int firstLength, const char16_t* second,
                         int secondLength, bool ignoreCase) {
    // Looked up, not imported: Windows XP lacks it. There each text is put in upper case by
    // the same system table and compared unit by unit, which is what the call does.
    using Compare = int(WINAPI*)(LPCWCH, int, LPCWCH, int, BOOL);
    static const Compare compare = reinterpret_cast<Compare>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "CompareStringOrdinal")));
    auto a = reinterpret_cast<const wchar_t*>(first);
    auto b = reinterpret_cast<const wchar_t*>(second);
    if (compare != nullptr) {
        return compare(a, firstLength, b, secondLength, ignoreCase ? TRUE : FALSE);
    }
    // Vectors, not std::wstring, which would bring 35 KB of the static runtime with it.
    win32::WideText x(a, a + firstLength);
    win32::WideText y(b, b + secondLength);
    if (ignoreCase) {
        ::CharUpperBuffW(x.data(), static_cast<DWORD>(x.size()));
        ::CharUpperBuffW(y.data(), static_cast<DWORD>(y.size()));
    }
    return x < y ? kCstrLessThan : x == y ? kCstrEqual : kCstrGreaterThan;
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
