// Helpers over the system's texts: 8-bit strings in the process's ANSI code page. In UTF-8 a
// character takes one to four bytes, none of which can be mistaken for an ASCII character; in
// code page 936 a lead byte (0x81 to 0xFE, as the platform tells) starts a two-byte character
// whose second byte may look like one (0x5C, a backslash); in a single-byte code page such as
// 1252 every byte is a character of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace text {

// Makes the helpers below follow `codePage` (UTF-8 for 65001, the double-byte rule of code
// page 936 for any other) and puts the shown texts into it (texts::Encode).
void UseCodePage(std::uint32_t codePage);
// The same for the process's own ANSI code page: the first step of every start.
void UseActiveCodePage();
// The code page the helpers follow.
std::uint32_t ActiveCodePage();

// How many bytes the character that starts at `at` (< text.size()) takes. A byte that starts
// no valid character, or one cut short by the text's end, counts as one.
std::size_t CharacterWidth(const std::string& text, std::size_t at);

// Positions (0-based) of the first and last backslash of `path`, or npos. The scan starts at the
// first byte and steps over whole characters, so a byte inside a character is never taken for
// a backslash.
std::size_t FirstBackslash(const std::string& path);
std::size_t LastBackslash(const std::string& path);

// Compares without regard to the case of ASCII letters; every other character must match
// exactly.
bool EqualNoCase(const std::string& a, const std::string& b);

// The text with the ASCII letters lower-cased; every other character stays as it is.
std::string LowerAscii(const std::string& text);

// `pattern` with each "%1" .. "%9" replaced by the argument of that number; a number without
// an argument stays as it is.
std::string Format(const std::string& pattern, std::initializer_list<std::string> arguments);

// The longest start of `text` of at most `limit` bytes that ends at a character boundary.
std::string CutAtCharacter(const std::string& text, std::size_t limit);

// A text in the ANSI code page as UTF-16, as the 8-bit registry calls take it; and UTF-16 back
// in the ANSI code page, for a message (what the code page lacks comes out as the platform
// makes it, '?' in code page 936).
std::u16string Wide(const std::string& ansi);
std::string Ansi(const std::u16string& wide);

}  // namespace text
