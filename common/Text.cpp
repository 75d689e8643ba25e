/*
 * Keeps the code page that the helpers follow and a table of its lead bytes. UseCodePage sets both
 * and must run first: until it does, the table is all false and every byte counts as one
 * character. Each scan below steps by CharacterWidth, so no byte inside a character is read as
 * ASCII. Wide and Ansi call the platform twice, once for the size and once to write.
 */
#include "common/Text.h"

#include <array>

#include "common/Texts.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"

namespace text {
namespace {

std::uint32_t activeCodePage = platform::kCodePage936;
// Which bytes start a two-byte character in the active code page, as the platform tells: none
// in single-byte code pages such as 1252, 0x81 to 0xFE in code page 936.
std::array<bool, 256> leadBytes = {};

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

std::size_t Utf8Width(const std::string& text, std::size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    // Lead bytes C2 to DF, E0 to EF and F0 to F4 start characters of two, three and four bytes. A
    // character cut off by the end, or with a byte that is not of the form 10xxxxxx, counts as one
    // byte, so the scan never runs past the end: C3 A9 gives 2, and C3 41 gives 1.
    std::size_t width = lead >= 0xC2 && lead <= 0xDF   ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 1;
    if (at + width > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < width; ++i) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) {
            return 1;
        }
    }
    return width;
}

// Calls `visit(position)` for every backslash character of `path`, in order.
template <typename Visit>
void ForEachBackslash(const std::string& path, Visit visit) {
    // Stepping by whole characters skips a code page 936 trail byte of 0x5C, which would otherwise
    // be read as a backslash.
    for (std::size_t i = 0; i < path.size(); i += CharacterWidth(path, i)) {
        if (path[i] == '\\') {
            visit(i);
        }
    }
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void UseCodePage(std::uint32_t codePage) {
    activeCodePage = codePage;
    for (std::size_t byte = 0; byte < leadBytes.size(); ++byte) {
        leadBytes[byte] = codePage != platform::kCodePageUtf8 &&
                          platform::IsDBCSLeadByte(static_cast<unsigned char>(byte));
    }
    texts::Encode(codePage);
}

void UseActiveCodePage() {
    UseCodePage(platform::GetACP());
}

std::uint32_t ActiveCodePage() {
    return activeCodePage;
}

std::size_t CharacterWidth(const std::string& text, std::size_t at) {
    if (activeCodePage == platform::kCodePageUtf8) {
        return Utf8Width(text, at);
    }
    return leadBytes[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
}

std::size_t FirstBackslash(const std::string& path) {
    std::size_t first = std::string::npos;
    ForEachBackslash(path, [&first](std::size_t position) {
        if (first == std::string::npos) {
            first = position;
        }
    });
    return first;
}

std::size_t LastBackslash(const std::string& path) {
    std::size_t last = std::string::npos;
    ForEachBackslash(path, [&last](std::size_t position) { last = position; });
    return last;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

std::string LowerAscii(const std::string& text) {
    std::string lower = text;
    // Only the first byte of each character is lowered, so a code page 936 trail byte between 0x41
    // and 0x5A keeps the character it belongs to.
    for (std::size_t i = 0; i < lower.size(); i += CharacterWidth(text, i)) {
        lower[i] = Lower(lower[i]);
    }
    return lower;
}

std::string Format(const std::string& pattern, std::initializer_list<std::string> arguments) {
    std::string formatted;
    for (std::size_t i = 0; i < pattern.size();) {
        std::size_t width = CharacterWidth(pattern, i);
        // The digit gives a zero-based index one lower. With two arguments, %2 takes the second
        // and %3 is copied as it stands. An inserted argument is not scanned again.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' &&
            pattern[i + 1] <= '9' &&
            static_cast<std::size_t>(pattern[i + 1] - '1') < arguments.size()) {
            formatted += *(arguments.begin() + (pattern[i + 1] - '1'));
            i += 2;
            continue;
        }
        formatted.append(pattern, i, width);
        i += width;
    }
    return formatted;
}

std::string CutAtCharacter(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = CharacterWidth(text, i);
        // With a limit of 5 and a text of two ASCII bytes followed by two two-byte characters, the
        // second of those would end at 6, so the cut ends at 4.
        if (i + width > limit) {
            break;
        }
        i += width;
        end = i;
    }
    return text.substr(0, end);
}

std::u16string Wide(const std::string& ansi) {
    if (ansi.empty()) {
        return std::u16string();
    }
    int size = platform::MultiByteToWideChar(ansi.c_str(), nullptr, 0);
    if (size <= 0) {
        return std::u16string();
    }
    std::u16string wide(static_cast<std::size_t>(size), u'\0');
    int written = platform::MultiByteToWideChar(ansi.c_str(), wide.data(), size);
    // One unit less than written is kept, which drops the terminating zero counted with the c_str
    // input. A failed conversion gives an empty text.
    wide.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);
    return wide;
}

std::string Ansi(const std::u16string& wide) {
    if (wide.empty()) {
        return std::string();
    }
    int length = static_cast<int>(wide.size());
    int size = platform::WideCharToMultiByte(wide.data(), length, nullptr, 0);
    if (size <= 0) {
        return std::string();
    }
    std::string ansi(static_cast<std::size_t>(size), '\0');
    int written = platform::WideCharToMultiByte(wide.data(), length, ansi.data(), size);
    // The length is passed explicitly, so no terminating zero is counted and written is kept
    // whole. A failure gives an empty text.
    ansi.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return ansi;
}

}  // namespace text
