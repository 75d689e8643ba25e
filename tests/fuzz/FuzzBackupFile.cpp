// The check of a backup file before it is imported: any bytes give an answer, a file that
// passes stops passing once a key outside the menu is added to it, and every key that the
// registry editor would make of a file that passes lies inside the menu.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "backup/BackupFile.h"

namespace {

const std::string kMenu = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell";

std::uint32_t Lower(std::uint32_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The registry editor's rule for key lines, written apart from the check: the file is UTF-16LE
// after its byte order mark and bytes otherwise; a line that starts, after blanks and tabs,
// with "[" or "[-" names the key up to the last "]" of the line.
std::vector<std::vector<std::uint32_t>> KeysTheEditorMakes(const std::string& bytes) {
    std::vector<std::uint32_t> characters;
    auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            characters.push_back(byte(i) | byte(i + 1) << 8);
        }
    } else {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            characters.push_back(byte(i));
        }
    }
    std::vector<std::vector<std::uint32_t>> keys;
    std::size_t start = 0;
    while (start <= characters.size()) {
        std::size_t stop = start;
        while (stop < characters.size() && characters[stop] != '\r' && characters[stop] != '\n') {
            ++stop;
        }
        std::size_t at = start;
        while (at < stop && (characters[at] == ' ' || characters[at] == '\t')) {
            ++at;
        }
        if (at < stop && characters[at] == '[') {
            ++at;
            if (at < stop && characters[at] == '-') {
                ++at;
            }
            std::size_t last = stop;
            for (std::size_t i = at; i < stop; ++i) {
                if (characters[i] == ']') {
                    last = i;
                }
            }
            if (last != stop) {
                keys.emplace_back(characters.begin() + at, characters.begin() + last);
            }
        }
        start = stop + 1;
    }
    return keys;
}

bool InsideMenu(const std::vector<std::uint32_t>& key) {
    if (key.size() < kMenu.size()) {
        return false;
    }
    for (std::size_t i = 0; i < kMenu.size(); ++i) {
        if (Lower(key[i]) != Lower(static_cast<unsigned char>(kMenu[i]))) {
            return false;
        }
    }
    return key.size() == kMenu.size() || key[kMenu.size()] == '\\';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bool utf16 =
        size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] != 0 && data[1] == 0));
    if (!NamesOnlyKeysBelow(bytes, kMenu)) {
        return 0;
    }
    for (const std::vector<std::uint32_t>& key : KeysTheEditorMakes(bytes)) {
        if (!InsideMenu(key)) {
            std::abort();
        }
    }
    if (!utf16 && NamesOnlyKeysBelow(bytes + "\r\n[HKEY_CURRENT_USER\\Evil]\r\n", kMenu)) {
        std::abort();
    }
    return 0;
}
