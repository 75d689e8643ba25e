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
    if (level) {
        return Deletion{DeleteAt(registry, *level, name), *level};
    }
    Outcome first = DeleteAt(registry, Level::First, name);
    if (first.Done()) {
        return Deletion{first, Level::First};
    }
    Outcome second = DeleteAt(registry, Level::Second, name);
    if (second.Done() || second.kind != outcome::Kind::NotFound) {
        return Deletion{second, Level::Second};
    }
    return Deletion{first, Level::First};
}

Outcome WriteCascadeIcon(const std::string& iconPath) {
    platform::Status status = platform::kErrorSuccess;
    WriteRegistryValue(kLocalMachine, std::string(texts::kCascadeValuePath) + "Icon", iconPath,
                       &status);
    return Outcome::FromStatus(status);
}
