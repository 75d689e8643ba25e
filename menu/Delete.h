// Deleting entries and repairing the cascade's icon.
#pragma once

#include <optional>
#include <string>

#include "common/Outcome.h"
#include "menu/MenuList.h"

// How a deletion went, and at which level the entry went.
struct Deletion {
    Outcome outcome;
    Level level = Level::First;
};

// Deletes the entry `name` with its whole key tree at `level`; with no level given, at the
// level EntryLevel finds. A name that is no entry name (empty, or with a backslash) deletes
// nothing: BadName.
Deletion DeleteEntry(const RegistryAccess& registry, const std::string& name,
                     std::optional<Level> level);

// Points the cascade's Icon at `iconPath`, creating the cascade's key if it is missing.
Outcome WriteCascadeIcon(const std::string& iconPath);
