// The background menu's entries: where they live and what they hold.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/Outcome.h"
#include "registry/RegistryAccess.h"

// An entry's level: directly in the menu, or inside the cascade "快捷" (the key ShortCut).
enum class Level { First = 1, Second = 2 };

// The value on an entry's own key that makes Explorer leave the entry out of the menu.
inline constexpr char kLegacyDisable[] = "LegacyDisable";

// Whether `name` can name an entry: not empty, no backslash, which would make nested keys and
// could reach into another entry or a key below one, and nothing that becomes U+0000.
bool IsEntryName(const std::string& name);

// The key path of the entry `name` at `level`.
std::string EntryKeyPath(Level level, const std::string& name);

// The level an entry named without one is at: the first, unless the first has no entry of
// that name (the shell key or the entry's own key not found), then the second. An entry at the
// first level that exists but refuses (error 5, say) keeps the first: a command must never fall
// through to a second-level namesake the user did not mean. The entry is opened from its level's
// key, so a name of any legal length is found.
Level EntryLevel(const RegistryAccess& registry, const std::string& name);

// Whether the entry `name` exists at `level`, opened from the level's key: Done when it does,
// NotFound when it does not, any other outcome when that could not be told.
Outcome FindEntry(const RegistryAccess& registry, Level level, const std::string& name);

// The entry names of both levels, each in enumeration order: the first-level names (the cascade
// ShortCut among them), then the names inside the cascade. Waiting window messages are
// dispatched after each name.
struct MenuEntries {
    std::vector<std::string> first;
    std::vector<std::string> second;
};
MenuEntries ListMenuEntries(const RegistryAccess& registry);

// What an entry runs and shows: the default value of its command key, its Icon and its MUIVerb,
// each absent when the entry does not hold it, and whether it is switched off.
struct EntryDetails {
    std::optional<std::string> command;
    std::optional<std::string> icon;
    std::optional<std::string> verb;
    bool disabled = false;  // LegacyDisable is set: Explorer leaves the entry out
};
EntryDetails ReadEntryDetails(const RegistryAccess& registry, Level level, const std::string& name);

// Every entry of both levels, in the order ListMenuEntries gives them, with its details; each
// level's key is opened once for all its entries.
struct ListedEntry {
    Level level;
    std::string name;
    EntryDetails details;
};
std::vector<ListedEntry> ListEntriesWithDetails(const RegistryAccess& registry);
