#include "platform/host/CodePage.h"

#include "platform/CodePage.h"
#include "platform/host/HostPlatform.h"

#include <iconv.h>
#include <locale.h>
#include <cerrno>
#include <cstring>
#include <cwctype>
#include <stdexcept>
#include <vector>

namespace platform::host {
namespace {

// One iconv descriptor per direction, opened on first use and kept for the process.
class Converter {
  public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " +
                                     to);
        }
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { iconv_close(handle_); }

    // What stands for a sequence the converter cannot take, and how many bytes it covers.
    struct Replacement {
        std::string output;
        std::size_t skip;
    };

    // Converts one whole input; a sequence it cannot convert is replaced as
    // `replace(rest, restLength)` says.
    template <typename Replace>
    std::string Run(const char* input, std::size_t length, Replace replace) {
        std::string output;
        std::vector<char> chunk(4 * length + 16);
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input);
        std::size_t inLeft = length;
        while (inLeft > 0) {
            char* out = chunk.data();
            std::size_t outLeft = chunk.size();
            std::size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(chunk.data(), out);
            if (result == static_cast<std::size_t>(-1) && (errno == EILSEQ || errno == EINVAL)) {
                Replacement replacement = replace(in, inLeft);
                output += replacement.output;
                std::size_t step = replacement.skip;
                in += step;
                inLeft -= step;
                iconv(handle_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return output;
    }

  private:
    iconv_t handle_;
};

locale_t CaseLocale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

char16_t Fold(char16_t c, bool upper) {
    if (c < 0x80) {
        if (upper && c >= u'a' && c <= u'z') {
            return static_cast<char16_t>(c - u'a' + u'A');
        }
        if (!upper && c >= u'A' && c <= u'Z') {
            return static_cast<char16_t>(c - u'A' + u'a');
        }
        return c;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || CaseLocale() == nullptr) {
        return c;
    }
    wint_t folded = upper ? towupper_l(c, CaseLocale()) : towlower_l(c, CaseLocale());
    return folded <= 0xFFFF ? static_cast<char16_t>(folded) : c;
}

std::uint32_t& ActiveCodePage() {
    static std::uint32_t codePage = kCodePage936;
    return codePage;
}

std::string ToUtf16Bytes(const std::u16string& text) {
    std::string raw(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        raw[2 * i] = static_cast<char>(text[i] & 0xFF);
        raw[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return raw;
}

std::u16string Cp936ToWide(const char* bytes, std::size_t length) {
    static Converter toWide("UTF-16LE", "CP936");
    // As Wine converts: a lead byte takes the byte after it along, whatever that byte is, and
    // the pair becomes one '?'; a lead byte at the very end becomes U+0000; any other byte
    // that starts nothing becomes '?'.
    return FromUtf16Bytes(toWide.Run(bytes, length, [](const char* rest, std::size_t left) {
        auto first = static_cast<unsigned char>(rest[0]);
        bool lead = first >= 0x81 && first <= 0xFE;
        if (lead && left == 1) {
            return Converter::Replacement{std::string("\0\0", 2), 1};
        }
        return Converter::Replacement{std::string("?\0", 2),
                                      lead ? std::size_t{2} : std::size_t{1}};
    }));
}

// The bytes an invalid UTF-8 sequence at `rest` covers: its lead byte and the continuation bytes
// after it that could still have made a character.
std::size_t InvalidUtf8Length(const char* rest, std::size_t left) {
    auto lead = static_cast<unsigned char>(rest[0]);
    std::size_t needed = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 1;
    std::size_t covered = 1;
    while (covered < needed && covered < left) {
        auto next = static_cast<unsigned char>(rest[covered]);
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (covered == 1) {
            // The second byte's range rules out overlong forms, surrogates and code points
            // past U+10FFFF.
            low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (next < low || next > high) {
            break;
        }
        ++covered;
    }
    return covered;
}

std::u16string Utf8ToWide(const char* bytes, std::size_t length) {
    static Converter toWide("UTF-16LE", "UTF-8");
    // What starts no valid sequence becomes one U+FFFD for its longest start that could have
    // begun one (a character cut short counts once), or for the one byte.
    return FromUtf16Bytes(toWide.Run(bytes, length, [](const char* rest, std::size_t left) {
        return Converter::Replacement{std::string("\xFD\xFF", 2), InvalidUtf8Length(rest, left)};
    }));
}

std::string WideToCp936(const std::u16string& text) {
    static Converter toAnsi("CP936", "UTF-16LE");
    std::string raw = ToUtf16Bytes(text);
    return toAnsi.Run(raw.data(), raw.size(), [](const char*, std::size_t left) {
        return Converter::Replacement{"?", left < 2 ? left : std::size_t{2}};
    });
}

std::u16string Cp1252ToWide(const char* bytes, std::size_t length) {
    static Converter toWide("UTF-16LE", "CP1252");
    // The five bytes code page 1252 leaves undefined become the control characters of the same
    // number, as Windows converts them.
    return FromUtf16Bytes(toWide.Run(bytes, length, [](const char* rest, std::size_t) {
        return Converter::Replacement{std::string(1, rest[0]) + '\0', 1};
    }));
}

std::string WideToCp1252(const std::u16string& text) {
    static Converter toAnsi("CP1252", "UTF-16LE");
    std::string raw = ToUtf16Bytes(text);
    return toAnsi.Run(raw.data(), raw.size(), [](const char* rest, std::size_t left) {
        // The control characters back to their bytes; anything else the code page lacks is '?'.
        auto low = static_cast<unsigned char>(rest[0]);
        if (left >= 2 && rest[1] == 0 &&
            (low == 0x81 || low == 0x8D || low == 0x8F || low == 0x90 || low == 0x9D)) {
            return Converter::Replacement{std::string(1, rest[0]), 2};
        }
        return Converter::Replacement{"?", left < 2 ? left : std::size_t{2}};
    });
}

std::string ToUtf8(const std::u16string& text) {
    static Converter toAnsi("UTF-8", "UTF-16LE");
    std::string raw = ToUtf16Bytes(text);
    return toAnsi.Run(raw.data(), raw.size(), [](const char*, std::size_t left) {
        return Converter::Replacement{"\xEF\xBF\xBD", left < 2 ? left : std::size_t{2}};
    });
}

}  // namespace

void SetCodePage(std::uint32_t codePage) {
    ActiveCodePage() =
        codePage == kCodePageUtf8 || codePage == kCodePage1252 ? codePage : kCodePage936;
}

std::u16string FromUtf16Bytes(const std::string& raw) {
    std::u16string wide(raw.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                        static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    }
    return wide;
}

std::string WideToUtf8(const std::u16string& text) {
    return ToUtf8(text);
}

std::u16string Utf8ToWideText(const std::string& text) {
    return Utf8ToWide(text.data(), text.size());
}

std::u16string AnsiToWide(const char* bytes, std::size_t length) {
    switch (ActiveCodePage()) {
        case kCodePageUtf8:
            return Utf8ToWide(bytes, length);
        case kCodePage1252:
            return Cp1252ToWide(bytes, length);
        default:
            return Cp936ToWide(bytes, length);
    }
}

std::string WideToAnsi(const std::u16string& text) {
    switch (ActiveCodePage()) {
        case kCodePageUtf8:
            return ToUtf8(text);
        case kCodePage1252:
            return WideToCp1252(text);
        default:
            return WideToCp936(text);
    }
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i], true) != Fold(b[i], true)) {
            return false;
        }
    }
    return true;
}

std::size_t CopyCut(const std::string& text, char* buffer, std::size_t size) {
    std::size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return length;
}

std::u16string FoldedName(const std::string& ansi) {
    std::u16string name = AnsiToWide(ansi);
    for (char16_t& c : name) {
        c = Fold(c, true);
    }
    return name;
}

bool LessNoCase(const std::u16string& a, const std::u16string& b) {
    std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        char16_t x = Fold(a[i], true);
        char16_t y = Fold(b[i], true);
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

}  // namespace platform::host

namespace platform {

std::uint32_t GetACP() {
    return host::ActiveCodePage();
}

bool IsDBCSLeadByte(unsigned char byte) {
    // Code page 936 leads its pairs with 0x81 to 0xFE; 0x80 (the euro sign) stands alone.
    // Single-byte code pages and UTF-8 have no lead bytes.
    return host::ActiveCodePage() == kCodePage936 && byte >= 0x81 && byte <= 0xFE;
}

std::string AnsiToUtf8(const std::string& text) {
    return host::WideToUtf8(host::AnsiToWide(text));
}

std::string Utf8ToAnsi(const std::string& text) {
    return host::WideToAnsi(host::Utf8ToWide(text.data(), text.size()));
}

int CompareStringOrdinal(const char16_t* first, int firstLength, const char16_t* second,
                         int secondLength, bool ignoreCase) {
    for (int i = 0; i < firstLength && i < secondLength; ++i) {
        char16_t a = ignoreCase ? host::Fold(first[i], true) : first[i];
        char16_t b = ignoreCase ? host::Fold(second[i], true) : second[i];
        if (a != b) {
            return a < b ? kCstrLessThan : kCstrGreaterThan;
        }
    }
    return firstLength == secondLength  ? kCstrEqual
           : firstLength < secondLength ? kCstrLessThan
                                        : kCstrGreaterThan;
}

int WideCharToMultiByte(const char16_t* text, int length, char* buffer, int size) {
    if (text == nullptr || length <= 0) {
        return 0;
    }
    std::string ansi = host::WideToAnsi(std::u16string(text, static_cast<std::size_t>(length)));
    if (size == 0) {
        return static_cast<int>(ansi.size());
    }
    if (buffer == nullptr || static_cast<int>(ansi.size()) > size) {
        return 0;
    }
    std::memcpy(buffer, ansi.data(), ansi.size());
    return static_cast<int>(ansi.size());
}

}  // namespace platform
