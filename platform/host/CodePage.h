// The process's ANSI code page (936 or UTF-8) and UTF-16, as the host registry stores names and
// string data.
#pragma once

#include <cstddef>
#include <string>

namespace platform::host {

// Converts bytes in the ANSI code page to UTF-16. Embedded zeros are kept. What starts no valid
// character becomes what Windows makes of it: in code page 936 '?' (a dangling lead byte),
// in UTF-8 U+FFFD.
std::u16string AnsiToWide(const char* bytes, std::size_t length);
inline std::u16string AnsiToWide(const std::string& text) {
    return AnsiToWide(text.data(), text.size());
}

// Copies `text` into a caller's buffer of `size` bytes (size > 0) as the 8-bit calls do: cut
// to fit with its terminating zero. The bytes copied, zero not counted.
std::size_t CopyCut(const std::string& text, char* buffer, std::size_t size);

// Converts UTF-16 to the ANSI code page; characters code page 936 lacks become '?', and in
// UTF-8 a lone surrogate becomes U+FFFD.
std::string WideToAnsi(const std::u16string& text);

// Converts UTF-16 to UTF-8, whatever the ANSI code page; a lone surrogate becomes U+FFFD.
std::string WideToUtf8(const std::u16string& text);
// And back.
std::u16string Utf8ToWideText(const std::string& text);

// Little-endian UTF-16 bytes (as the registry stores string data) as UTF-16; an odd last byte
// is left out.
std::u16string FromUtf16Bytes(const std::string& raw);

// Registry names compare without regard to letter case, by their upper-case forms.
bool EqualNoCase(const std::u16string& a, const std::u16string& b);

// A name in a form that compares equal exactly when the names match without regard to letter
// case, as Windows compares file and registry names: the key of the stand-ins' name tables.
std::u16string FoldedName(const std::string& ansi);

// The order in which Windows hands out subkeys: by upper-cased UTF-16.
bool LessNoCase(const std::u16string& a, const std::u16string& b);

}  // namespace platform::host
