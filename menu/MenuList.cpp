#include "menu/MenuList.h"

#include <vector>

#include "common/Text.h"
#include "common/Texts.h"
#include "registry/ExplorerView.h"

namespace {

// A REG_SZ or REG_EXPAND_SZ value of an open key up to its first zero, or nothing when the key
// or the value is missing or holds no text. Most values fit the first buffer; a larger one is
// read again in a buffer of its size.
std::optional<std::string> QueryText(platform::KeyHandle key, const char* valueName) {
    if (key == nullptr) {
        return std::nullopt;
    }
    std::uint32_t type = 0;
    std::vector<unsigned char> data(512);
    auto size = static_cast<std::uint32_t>(data.size() - 1);
    platform::Status status = platform::RegQueryValueExA(key, valueName, &type, data.data(), &size);
    if (status == platform::kErrorMoreData) {
        data.assign(size + 1, 0);
        status = platform::RegQueryValueExA(key, valueName, &type, data.data(), &size);
    }
    if (status != platform::kErrorSuccess ||
        (type != platform::kRegSz && type != platform::kRegExpandSz)) {
        return std::nullopt;
    }
    std::string text(data.begin(), data.begin() + size);
    return text.substr(0, text.find('\0'));
}

// A subkey of an open key, opened for reading; empty when it does not open.
OwnedKey OpenSubkey(platform::KeyHandle parent, const std::string& name) {
    OwnedKey key;
    if (parent == nullptr || platform::RegOpenKeyExA(parent, name.c_str(), view::kRead,
                                                     key.Receive()) != platform::kErrorSuccess) {
        key.Release();
    }
    return key;
}

}  // namespace

bool IsEntryName(const std::string& name) {
    // A character the platform turns into U+0000 (a lead byte at the end, in code page 936)
    // would end the name early in every call that takes it: it would name the key above.
    return !name.empty() && text::FirstBackslash(name) == std::string::npos &&
           text::Wide(name).find(u'\0') == std::u16string::npos;
}

std::string EntryKeyPath(Level level, const std::string& name) {
    return std::string(level == Level::First ? texts::kShellKeyPath : texts::kCascadeShellKeyPath) +
           "\\" + name;
}

namespace {

// What opening the entry `name` at `level` from its level's key gave.
platform::Status OpenEntryStatus(const RegistryAccess& registry, Level level,
                                 const std::string& name) {
    platform::Status status = platform::kErrorSuccess;
    OwnedKey shell = registry.OpenKey(
        level == Level::First ? texts::kShellKeyPath : texts::kCascadeShellKeyPath, false, &status);
    if (!shell) {
        return status;
    }
    OwnedKey entry;
    status = platform::RegOpenKeyExA(shell.Get(), name.c_str(), view::kRead, entry.Receive());
    if (status != platform::kErrorSuccess) {
        entry.Release();
    }
    return status;
}

}  // namespace

Outcome FindEntry(const RegistryAccess& registry, Level level, const std::string& name) {
    return Outcome::FromStatus(OpenEntryStatus(registry, level, name));
}

Level EntryLevel(const RegistryAccess& registry, const std::string& name) {
    return FindEntry(registry, Level::First, name).kind == outcome::Kind::NotFound ? Level::Second
                                                                                   : Level::First;
}

MenuEntries ListMenuEntries(const RegistryAccess& registry) {
    MenuEntries entries;
    registry.EnumSubkeys(texts::kShellKeyPath, entries.first);
    registry.EnumSubkeys(texts::kCascadeShellKeyPath, entries.second);
    return entries;
}

namespace {

// The details of the entry `name` below its level's open key.
EntryDetails DetailsBelow(platform::KeyHandle shell, const std::string& name) {
    OwnedKey entry = OpenSubkey(shell, name);
    OwnedKey command = OpenSubkey(entry.Get(), "command");
    EntryDetails details;
    details.command = QueryText(command.Get(), "");
    details.icon = QueryText(entry.Get(), "Icon");
    details.verb = QueryText(entry.Get(), "MUIVerb");
    std::uint32_t size = 0;
    details.disabled =
        entry && platform::RegQueryValueExA(entry.Get(), kLegacyDisable, nullptr, nullptr, &size) ==
                     platform::kErrorSuccess;
    return details;
}

OwnedKey OpenLevel(const RegistryAccess& registry, Level level) {
    return registry.OpenKey(level == Level::First ? texts::kShellKeyPath
                                                  : texts::kCascadeShellKeyPath);
}

}  // namespace

EntryDetails ReadEntryDetails(const RegistryAccess& registry, Level level,
                              const std::string& name) {
    // Each key is opened from the one above it: an entry's whole path may be longer than the
    // 8-bit calls take in one piece (a name of 255 characters below the cascade).
    OwnedKey shell = OpenLevel(registry, level);
    return DetailsBelow(shell.Get(), name);
}

std::vector<ListedEntry> ListEntriesWithDetails(const RegistryAccess& registry) {
    MenuEntries names = ListMenuEntries(registry);
    std::vector<ListedEntry> entries;
    for (Level level : {Level::First, Level::Second}) {
        OwnedKey shell = OpenLevel(registry, level);
        for (const std::string& name : level == Level::First ? names.first : names.second) {
            entries.push_back(ListedEntry{level, name, DetailsBelow(shell.Get(), name)});
        }
    }
    return entries;
}
