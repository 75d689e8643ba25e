#include "menu/EntryTree.h"

#include <cstdio>

#include "common/Texts.h"
#include "platform/CodePage.h"
#include "platform/Shell.h"
#include "registry/ExplorerView.h"

namespace {

// The value-name buffer: room for the longest legal value name in the ANSI code page.
constexpr std::uint32_t kValueNameBytes = platform::kMostBytesPerChar * 16383 + 1;

std::string ShellKeyPath(Level level) {
    return level == Level::First ? texts::kShellKeyPath : texts::kCascadeShellKeyPath;
}

struct Reading {
    const TreeLimits& limits;
    std::size_t keys = 0;
    std::size_t dataBytes = 0;
    std::vector<char> nameBuffer = std::vector<char>(kValueNameBytes);
};

bool Counts(platform::KeyHandle key, std::uint32_t& subKeys, std::uint32_t& values) {
    return platform::RegQueryInfoKeyA(key, &subKeys, &values) == platform::kErrorSuccess;
}

TreeRead ReadKey(platform::KeyHandle key, KeyTree& tree, Reading& reading) {
    if (++reading.keys > reading.limits.keys) {
        return TreeRead::TooLarge;
    }
    std::uint32_t subKeys = 0;
    std::uint32_t values = 0;
    if (!Counts(key, subKeys, values)) {
        return TreeRead::Failed;
    }
    for (std::uint32_t index = 0; index < values; ++index) {
        std::uint32_t nameSize = kValueNameBytes;
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        if (platform::RegEnumValueA(key, index, reading.nameBuffer.data(), &nameSize, &type,
                                    nullptr, &size) != platform::kErrorSuccess) {
            return TreeRead::Changed;
        }
        reading.dataBytes += size;
        if (reading.dataBytes > reading.limits.dataBytes) {
            return TreeRead::TooLarge;
        }
        std::string data(size + 1, '\0');
        nameSize = kValueNameBytes;
        if (platform::RegEnumValueA(key, index, reading.nameBuffer.data(), &nameSize, &type,
                                    reinterpret_cast<unsigned char*>(data.data()),
                                    &size) != platform::kErrorSuccess) {
            return TreeRead::Changed;
        }
        data.resize(size);
        tree.values.push_back(
            TreeValue{std::string(reading.nameBuffer.data(), nameSize), type, std::move(data)});
    }
    char name[platform::kKeyNameBufferBytes];
    for (std::uint32_t index = 0; index < subKeys; ++index) {
        if (platform::RegEnumKeyA(key, index, name, sizeof name) != platform::kErrorSuccess) {
            return TreeRead::Changed;
        }
        OwnedKey child;
        if (platform::RegOpenKeyExA(key, name, view::kRead, child.Receive()) !=
            platform::kErrorSuccess) {
            child.Release();
            return TreeRead::Failed;
        }
        tree.children.push_back(KeyTree{name, {}, {}});
        TreeRead read = ReadKey(child.Get(), tree.children.back(), reading);
        if (read != TreeRead::Read) {
            return read;
        }
    }
    // What was counted first must still hold: otherwise something came or went meanwhile.
    std::uint32_t subKeysAfter = 0;
    std::uint32_t valuesAfter = 0;
    if (!Counts(key, subKeysAfter, valuesAfter)) {
        return TreeRead::Failed;
    }
    return subKeysAfter == subKeys && valuesAfter == values ? TreeRead::Read : TreeRead::Changed;
}

platform::Status WriteKey(platform::KeyHandle parent, const KeyTree& tree) {
    OwnedKey key;
    platform::Status status = platform::RegCreateKeyExA(parent, tree.name.c_str(),
                                                        platform::kKeyAllAccess | view::kExplorer,
                                                        key.Receive(), nullptr);
    if (status != platform::kErrorSuccess) {
        key.Release();
        return status;
    }
    for (const TreeValue& value : tree.values) {
        // The platform looks at the byte after string data: one that is not zero keeps a
        // string stored without its zero as it was.
        std::string data = value.data + '\x01';
        status = platform::RegSetValueExA(key.Get(), value.name.c_str(), value.type,
                                          reinterpret_cast<const unsigned char*>(data.data()),
                                          static_cast<std::uint32_t>(value.data.size()));
        if (status != platform::kErrorSuccess) {
            return status;
        }
    }
    for (const KeyTree& child : tree.children) {
        status = WriteKey(key.Get(), child);
        if (status != platform::kErrorSuccess) {
            return status;
        }
    }
    return platform::kErrorSuccess;
}

// UTF-16LE bytes of an ANSI text.
std::string Utf16(const std::string& ansi) {
    std::string bytes;
    if (ansi.empty()) {
        return bytes;
    }
    int size = platform::MultiByteToWideChar(ansi.c_str(), nullptr, 0);
    std::vector<char16_t> wide(static_cast<std::size_t>(size > 0 ? size : 1), u'\0');
    platform::MultiByteToWideChar(ansi.c_str(), wide.data(), size);
    for (char16_t c : wide) {
        if (c == 0) {
            break;
        }
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A quoted name or text as the registry editor writes it: backslashes and quotes escaped.
std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Data as "hex:", "hex(2):" ... bytes, comma-separated. String types are written as the
// registry holds them, in UTF-16LE.
std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto byte = static_cast<unsigned char>(bytes[i]);
        hex += (i == 0 ? "" : ",");
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

bool IsString(std::uint32_t type) {
    return type == platform::kRegSz || type == platform::kRegExpandSz ||
           type == platform::kRegMultiSz;
}

// UTF-16LE of string data read through the 8-bit calls, zeros inside kept.
std::string StoredUtf16(const std::string& data) {
    std::string bytes;
    std::size_t start = 0;
    for (std::size_t at = 0; at <= data.size(); ++at) {
        if (at == data.size() || data[at] == '\0') {
            bytes += Utf16(data.substr(start, at - start));
            if (at < data.size()) {
                bytes += std::string("\0\0", 2);
            }
            start = at + 1;
        }
    }
    return bytes;
}

std::string ValueLine(const TreeValue& value) {
    std::string line = value.name.empty() ? "@" : Quoted(value.name);
    line += "=";
    // A text in quotes, unless a line break or a zero inside it needs the bytes.
    if (value.type == platform::kRegSz && !value.data.empty() && value.data.back() == '\0' &&
        value.data.find('\0') == value.data.size() - 1 &&
        value.data.find_first_of("\r\n") == std::string::npos) {
        return line + Quoted(value.data.substr(0, value.data.size() - 1));
    }
    if (value.type == platform::kRegDword && value.data.size() == 4) {
        char dword[16];
        std::uint32_t number = static_cast<unsigned char>(value.data[0]) |
                               static_cast<unsigned char>(value.data[1]) << 8 |
                               static_cast<unsigned char>(value.data[2]) << 16 |
                               static_cast<std::uint32_t>(static_cast<unsigned char>(value.data[3]))
                                   << 24;
        std::snprintf(dword, sizeof dword, "dword:%08x", number);
        return line + dword;
    }
    std::string bytes = IsString(value.type) ? StoredUtf16(value.data) : value.data;
    if (value.type == platform::kRegBinary) {
        return line + "hex:" + Hex(bytes);
    }
    char kind[24];
    std::snprintf(kind, sizeof kind, "hex(%x):", static_cast<unsigned>(value.type));
    return line + kind + Hex(bytes);
}

void AppendKey(const std::string& path, const KeyTree& tree, std::string& text) {
    text += "[" + path + "]\r\n";
    for (const TreeValue& value : tree.values) {
        text += ValueLine(value) + "\r\n";
    }
    text += "\r\n";
    for (const KeyTree& child : tree.children) {
        AppendKey(path + "\\" + child.name, child, text);
    }
}

}  // namespace

TreeRead ReadEntryTree(const RegistryAccess& registry, Level level, const std::string& name,
                       KeyTree& tree, const TreeLimits& limits) {
    tree = KeyTree{name, {}, {}};
    OwnedKey shell = registry.OpenKey(ShellKeyPath(level));
    OwnedKey entry;
    if (!shell || name.empty() ||
        platform::RegOpenKeyExA(shell.Get(), name.c_str(), view::kRead, entry.Receive()) !=
            platform::kErrorSuccess) {
        entry.Release();
        return TreeRead::Failed;
    }
    Reading reading{limits};
    return ReadKey(entry.Get(), tree, reading);
}

Outcome RestoreEntryTree(const RegistryAccess& registry, Level level, const KeyTree& tree) {
    platform::Status status = platform::kErrorSuccess;
    OwnedKey shell = registry.OpenKey(ShellKeyPath(level), true, &status);
    if (!shell) {
        return Outcome::FromStatus(status);
    }
    OwnedKey existing;
    if (platform::RegOpenKeyExA(shell.Get(), tree.name.c_str(), view::kRead, existing.Receive()) ==
        platform::kErrorSuccess) {
        return Outcome::Of(outcome::Kind::Exists);
    }
    existing.Release();
    return Outcome::FromStatus(WriteKey(shell.Get(), tree));
}

std::string RegistryFileBytes(const std::string& parentKeyPath, const KeyTree& tree) {
    std::string text = "Windows Registry Editor Version 5.00\r\n\r\n";
    AppendKey(parentKeyPath + "\\" + tree.name, tree, text);
    return std::string("\xFF\xFE", 2) + StoredUtf16(text);
}
