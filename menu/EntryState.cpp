#include "menu/EntryState.h"

#include "common/Texts.h"
#include "registry/ExplorerView.h"

namespace {

// The entry's own key, opened from its level's key (an entry's whole path may be longer than
// the 8-bit calls take in one piece); the status of the open that failed.
OwnedKey OpenEntry(const RegistryAccess& registry, Level level, const std::string& name,
                   std::uint32_t access, platform::Status& status) {
    OwnedKey shell = registry.OpenKey(
        level == Level::First ? texts::kShellKeyPath : texts::kCascadeShellKeyPath, false, &status);
    OwnedKey entry;
    if (!shell) {
        return entry;
    }
    status = platform::RegOpenKeyExA(shell.Get(), name.c_str(), access | view::kExplorer,
                                     entry.Receive());
    if (status != platform::kErrorSuccess) {
        entry.Release();
    }
    return entry;
}

}  // namespace

Outcome SetEntryDisabled(const RegistryAccess& registry, Level level, const std::string& name,
                         bool disabled) {
    if (!IsEntryName(name)) {
        return Outcome::Of(outcome::Kind::BadName);
    }
    platform::Status status = platform::kErrorSuccess;
    OwnedKey entry =
        OpenEntry(registry, level, name, platform::kKeyQueryValue | platform::kKeySetValue, status);
    if (!entry) {
        return Outcome::FromStatus(status);
    }
    if (disabled) {
        static const unsigned char kEmpty[] = {0, 0};
        status = platform::RegSetValueExA(entry.Get(), kLegacyDisable, platform::kRegSz, kEmpty, 1);
    } else {
        status = platform::RegDeleteValueA(entry.Get(), kLegacyDisable);
        if (status == platform::kErrorFileNotFound) {
            status = platform::kErrorSuccess;  // on already
        }
    }
    return Outcome::FromStatus(status);
}
