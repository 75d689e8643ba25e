#include "menu/Delete.h"

#include "common/Texts.h"
#include "registry/RegistryValue.h"

namespace {

constexpr int kLocalMachine = 4;

Outcome DeleteAt(const RegistryAccess& registry, Level level, const std::string& name) {
    platform::Status status = platform::kErrorSuccess;
    registry.DeleteKeyTree(EntryKeyPath(level, name), &status);
    return Outcome::FromStatus(status);
}

}  // namespace

Deletion DeleteEntry(const RegistryAccess& registry, const std::string& name,
                     std::optional<Level> level) {
    if (!IsEntryName(name)) {
        return Deletion{Outcome::Of(outcome::Kind::BadName), level.value_or(Level::First)};
    }
    Level at = level ? *level : EntryLevel(registry, name);
    return Deletion{DeleteAt(registry, at, name), at};
}

Outcome WriteCascadeIcon(const std::string& iconPath) {
    platform::Status status = platform::kErrorSuccess;
    WriteRegistryValue(kLocalMachine, std::string(texts::kCascadeValuePath) + "Icon", iconPath,
                       &status);
    return Outcome::FromStatus(status);
}
