// Switching an entry off and on again without deleting it: the value LegacyDisable (REG_SZ,
// empty) on the entry's own key makes Explorer leave the entry out of the menu.
#pragma once

#include <string>

#include "common/Outcome.h"
#include "menu/MenuList.h"

// Whether an entry is off: ReadEntryDetails tells.

// Switches the entry off (sets LegacyDisable) or on (deletes it); nothing else of the entry is
// touched, and a missing entry is not made: NotFound. Switching on an entry that is on, or off
// one that is off, is done at once.
Outcome SetEntryDisabled(const RegistryAccess& registry, Level level, const std::string& name,
                         bool disabled);
