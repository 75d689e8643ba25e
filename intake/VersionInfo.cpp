#include "intake/VersionInfo.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/Text.h"
#include "platform/CodePage.h"
#include "platform/FileView.h"
#include "platform/Version.h"

namespace {

constexpr char kDefaultStringTable[] = "040904E4";
constexpr std::uint32_t kLanguageNameBytes = 256;

// A text value of the block in the ANSI code page, cut to the field's length; empty when the
// block lacks it. It is read in UTF-16, as the block holds it, and converted whole: the 8-bit
// query converts into a scratch part of the block, which in UTF-8 may be too small for a long
// text and cut it. The text ends at its zero, and never past the block.
std::string QueryText(const std::vector<unsigned char>& block, const std::string& subBlock) {
    const std::u16string wideSubBlock(subBlock.begin(), subBlock.end());  // ASCII
    const void* value = nullptr;
    std::uint32_t length = 0;
    if (!platform::VerQueryValueW(block.data(), wideSubBlock.c_str(), &value, &length) ||
        value == nullptr) {
        return std::string();
    }
    auto* start = static_cast<const unsigned char*>(value);
    const unsigned char* end = block.data() + block.size();
    if (start < block.data() || start >= end) {
        return std::string();
    }
    std::u16string wide;
    for (const unsigned char* at = start; at + 1 < end; at += 2) {
        auto c = static_cast<char16_t>(at[0] | at[1] << 8);
        if (c == 0) {
            break;
        }
        wide += c;
    }
    return text::CutAtCharacter(text::Ansi(wide), MaxVersionTextBytes());
}

// Four lower-case hexadecimal digits, as "000%x" cut to its last four characters.
std::string Hex4(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "000%x", value);
    std::string text(buffer);
    return text.substr(text.size() - 4);
}

}  // namespace

std::size_t MaxVersionTextBytes() {
    constexpr std::size_t kMaxChars = 255;
    return text::ActiveCodePage() == platform::kCodePageUtf8 ? 3 * kMaxChars : kMaxChars;
}

int ReadVersionInfo(const std::string& path, VersionInfo& info) {
    info = VersionInfo();
    // The resource of the file Explorer will start, not of the 32-bit twin that a 32-bit
    // process finds in its place.
    const std::string file = platform::PathToOpenNative(path);
    std::uint32_t size = file.empty() ? 0 : platform::GetFileVersionInfoSizeA(file.c_str());
    if (size == 0) {
        return 0;
    }
    std::vector<unsigned char> block(size);
    if (!platform::GetFileVersionInfoA(file.c_str(), size, block.data())) {
        return 0;
    }
    std::string table = kDefaultStringTable;
    const void* translations = nullptr;
    std::uint32_t bytes = 0;
    if (platform::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &translations,
                                 &bytes) &&
        translations >= block.data() && translations < block.data() + block.size()) {
        auto* entries = static_cast<const unsigned char*>(translations);
        std::size_t room = static_cast<std::size_t>(block.data() + block.size() - entries);
        bytes = bytes < room ? bytes : static_cast<std::uint32_t>(room);
    }
    if (translations != nullptr && bytes >= 4) {
        auto* entries = static_cast<const unsigned char*>(translations);
        std::string languages;
        for (std::uint32_t at = 0; at + 4 <= bytes; at += 4) {
            unsigned language = entries[at] | entries[at + 1] << 8;
            char name[kLanguageNameBytes] = {};
            platform::VerLanguageNameA(language, name, sizeof name);
            languages += (at == 0 ? "" : ", ") + std::string(name);
        }
        info.languages = text::CutAtCharacter(languages, MaxVersionTextBytes());
        unsigned language = entries[0] | entries[1] << 8;
        unsigned codePage = entries[2] | entries[3] << 8;
        table = Hex4(language) + Hex4(codePage);
    }
    const std::string prefix = "\\StringFileInfo\\" + table + "\\";
    info.fileVersion = QueryText(block, prefix + "FileVersion");
    info.companyName = QueryText(block, prefix + "CompanyName");
    info.fileDescription = QueryText(block, prefix + "FileDescription");
    info.internalName = QueryText(block, prefix + "InternalName");
    info.legalCopyright = QueryText(block, prefix + "LegalCopyright");
    info.legalTrademarks = QueryText(block, prefix + "LegalTrademarks");
    info.originalFilename = QueryText(block, prefix + "OriginalFilename");
    info.productName = QueryText(block, prefix + "ProductName");
    info.productVersion = QueryText(block, prefix + "ProductVersion");
    info.comments = QueryText(block, prefix + "Comments");
    return 1;
}
