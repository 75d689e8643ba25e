// Deleting entries and repairing the cascade's icon.
#pragma once

#include <optional>
#include <string>

#include "common/Outcome.h"
#include "menu/EntryTree.h"
#include "menu/MenuList.h"

// How a deletion went, and at which level the entry went.
struct Deletion {
    Outcome outcome;
    Level level = Level::First;
    // Where it stopped: the key that refused (its path below the entry, in the ANSI code page;
    // empty for the entry's own key), and whether keys went before it.
    std::string failedKey;
    bool partly = false;
};

// Deletes the entry `name` with its whole key tree at `level`; with no level given, at the
// level EntryLevel finds. A name that is no entry name (empty, or with a backslash) deletes
// nothing: BadName. Nothing is deleted unless every key of the entry opens for deletion; a
// link in it goes as a link. With `kept`, the tree read of that entry, the entry is the one
// read (by its stored name) and every key must still be as read: otherwise Changed, and
// nothing deleted.
Deletion DeleteEntry(const RegistryAccess& registry, const std::string& name,
                     std::optional<Level> level, const KeyTree* kept = nullptr);

// What to tell of a deletion of `name` that stopped at a key below the entry, changed since it
// was read, or went part of the way (then `undoable` says whether Ctrl+Z puts it back); empty
// when it failed at the entry's own key with nothing deleted, which each front end words as it
// words any failure.
std::string DeletionStopText(const std::string& name, const Deletion& deletion, bool undoable);

// Points the cascade's Icon at `iconPath`, creating the cascade's key if it is missing.
Outcome WriteCascadeIcon(const std::string& iconPath);
