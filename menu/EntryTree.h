// An entry's whole key tree in memory, to put it back after a deletion: every key, and every
// value's name, type and data bytes, in enumeration order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/Outcome.h"
#include "menu/MenuList.h"

struct TreeValue {
    std::string name;  // empty for the default value
    std::uint32_t type = 0;
    std::string data;  // as the 8-bit calls hand it out
};

struct KeyTree {
    std::string name;
    std::vector<TreeValue> values;
    std::vector<KeyTree> children;
};

// The most a tree may hold and still be read into memory.
struct TreeLimits {
    std::size_t keys = 100000;
    std::size_t dataBytes = 64u * 1024 * 1024;
};

enum class TreeRead {
    Read,      // the whole tree is in memory
    TooLarge,  // more keys or data than the limits allow
    Changed,   // a key gained or lost subkeys or values while it was read
    Failed,    // a key or value could not be read (a missing entry among them)
};

// Reads the entry `name` at `level` with everything below it.
TreeRead ReadEntryTree(const RegistryAccess& registry, Level level, const std::string& name,
                       KeyTree& tree, const TreeLimits& limits = TreeLimits());

// Writes the tree back as the entry `tree.name` at `level`: Exists (and nothing written) when
// a key of that name is there; otherwise each key and value in order, and the first failure
// ends it (what was written stays).
Outcome RestoreEntryTree(const RegistryAccess& registry, Level level, const KeyTree& tree);

// The tree as a registry file in the registry editor's format "Windows Registry Editor Version
// 5.00": UTF-16LE with its byte order mark, each key below `parentKeyPath` (a key path text).
std::string RegistryFileBytes(const std::string& parentKeyPath, const KeyTree& tree);
