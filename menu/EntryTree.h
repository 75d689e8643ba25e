// An entry's whole key tree in memory, to put it back after a deletion or to save it first:
// every key by the name the registry stores, every value's name, type and data bytes exactly as
// stored, in enumeration order. It is read and written through the wide calls, so nothing of it
// passes through the ANSI code page, and a registry link in it is kept as a link, never as its
// target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/Outcome.h"
#include "menu/MenuList.h"
#include "registry/TreeDeletion.h"

struct TreeValue {
    std::u16string name;  // empty for the default value
    std::uint32_t type = 0;
    std::string data;  // the stored bytes, whatever the type and length
};

struct KeyTree {
    std::u16string name;  // as stored
    // A symbolic link: its one value, SymbolicLinkValue, names the target.
    bool link = false;
    // The key as it was when read, to tell later whether it is still the key that was read.
    KeyStamp stamp;
    std::vector<TreeValue> values;
    std::vector<KeyTree> children;
};

// The most a tree may hold and still be read into memory.
struct TreeLimits {
    std::size_t keys = 100000;
    // Data and names together, in bytes as stored (names in UTF-16).
    std::uint64_t dataBytes = 64u * 1024 * 1024;
};

enum class TreeRead {
    Read,      // the whole tree is in memory
    TooLarge,  // more keys or bytes than the limits allow
    Changed,   // a key changed (by its last-write time or its counts) while the tree was read
    Failed,    // a key or value could not be read (a missing entry among them)
};

// Reads the entry `name` at `level` with everything below it. The entry is found as the level's
// listing stores it, whatever letter case `name` is in, and the tree takes the stored name.
// `failure`, when given, receives why a read Failed: NotFound, AccessDenied, or the code.
TreeRead ReadEntryTree(const RegistryAccess& registry, Level level, const std::string& name,
                       KeyTree& tree, const TreeLimits& limits = TreeLimits(),
                       Outcome* failure = nullptr);

// Whether a key of a deletion is the key of `tree` at the same names, as it was when read: the
// check DeleteEntry gives DeleteSubtree for a kept tree.
KeyCheck StillAsRead(const KeyTree& tree);

// Writes the tree back as the entry `tree.name` at `level`. Where a key of that name is there,
// Exists and nothing written, unless `merge`: then every kept key and value is written into it,
// a value there with other data takes the kept data, and what only that key has stays. The
// first failure ends it, and what the restore made is taken away again: the keys it made are
// deleted, the values it changed put back as they were.
Outcome RestoreEntryTree(const RegistryAccess& registry, Level level, const KeyTree& tree,
                         bool merge = false);

// The tree as a registry file in the registry editor's format "Windows Registry Editor Version
// 5.00": UTF-16LE with its byte order mark, each key below `parentKeyPath` (a key path text).
// It goes to `write` piece by piece, none longer than 64 KB, so that a large tree is never held
// as text; false as soon as `write` refuses a piece.
bool WriteRegistryFile(const std::string& parentKeyPath, const KeyTree& tree,
                       const std::function<bool(const std::string&)>& write);
// The same file whole, in memory.
std::string RegistryFileBytes(const std::string& parentKeyPath, const KeyTree& tree);
