// The code-page half of the platform seam: which ANSI code page the process's 8-bit calls use.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The two ANSI code pages the system knows: UTF-8, which the manifest asks for and Windows 10
// version 1903 and later honour, and the Simplified Chinese double-byte code page that the
// program keeps on any other code page.
constexpr std::uint32_t kCodePageUtf8 = 65001;
constexpr std::uint32_t kCodePage936 = 936;
// The Western code page of an English Windows before version 1903, single-byte.
constexpr std::uint32_t kCodePage1252 = 1252;

// GetACP: the process's ANSI code page.
std::uint32_t GetACP();

// IsDBCSLeadByteEx(GetACP(), byte): whether the byte starts a two-byte character in the
// process's ANSI code page. Never in a single-byte code page (1252) or in UTF-8.
bool IsDBCSLeadByte(unsigned char byte);

// WideCharToMultiByte into the ANSI code page (CP_ACP, no flags, no default character) of
// `length` UTF-16 code units: the bytes written, 0 when they do not fit. With `size` 0 (and no
// buffer), the number of bytes needed.
int WideCharToMultiByte(const char16_t* text, int length, char* buffer, int size);

// CompareStringOrdinal of two UTF-16 texts of the given lengths in units: kCstrLessThan,
// kCstrEqual or kCstrGreaterThan, unit by unit; with `ignoreCase`, after each unit is put in
// upper case by the system's table, as the registry compares key and value names.
constexpr int kCstrLessThan = 1;
constexpr int kCstrEqual = 2;
constexpr int kCstrGreaterThan = 3;
int CompareStringOrdinal(const char16_t* first, int firstLength, const char16_t* second,
                         int secondLength, bool ignoreCase);

// A text in the ANSI code page as UTF-8, and back (characters the code page lacks become '?').
std::string AnsiToUtf8(const std::string& text);
std::string Utf8ToAnsi(const std::string& text);

}  // namespace platform
