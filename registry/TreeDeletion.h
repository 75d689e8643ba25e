// Deleting a key with everything below it, so that nothing is lost by halves: every key is
// reached through the wide calls (any name, whatever the code page) and opened as a link where
// it is one, so a link goes as a link and its target is never touched; and before anything is
// deleted, every key must open for deletion (and pass the caller's check), or nothing is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Registry.h"

// What a key was like at one moment: enough to tell that it changed since. The last-write time
// moves with every change of the key itself; the counts catch a change within one tick of the
// platform's clock.
struct KeyStamp {
    std::uint32_t subKeys = 0;
    std::uint32_t values = 0;
    std::uint64_t lastWrite = 0;

    bool operator==(const KeyStamp& other) const {
        return subKeys == other.subKeys && values == other.values && lastWrite == other.lastWrite;
    }
    bool operator!=(const KeyStamp& other) const { return !(*this == other); }
};

// The stamp of an open key (opened with kKeyQueryValue).
platform::Status ReadKeyStamp(platform::KeyHandle key, KeyStamp& stamp);

// A key below the deleted one, by its names from there; empty for that key itself.
using KeyNames = std::vector<std::u16string>;

// Asked of each key before anything is deleted, with its names and its stamp now: false when it
// is not the key the caller means to delete (it changed since it was read).
using KeyCheck = std::function<bool(const KeyNames& names, const KeyStamp& now)>;

// How a deletion went.
struct TreeDeletion {
    platform::Status status = platform::kErrorSuccess;
    // The key that refused, or that failed the check.
    KeyNames failedKey;
    // A key failed the check: nothing was deleted.
    bool changed = false;
    // Keys were deleted before the failure: the tree is there in part.
    bool partly = false;

    bool Done() const { return status == platform::kErrorSuccess && !changed; }
};

// The names of a key below the deleted one as a path text in the ANSI code page
// ("shell\\Inner"), for a message.
std::string KeyNamesText(const KeyNames& names);

// Deletes the subkey `name` of `parent` (in the 64-bit view) with everything below it. First
// every key of the tree is opened for deletion and, when `check` is given, checked; a key that
// does not open (status: why) or fails the check (changed) stops it before anything is
// deleted. Then the keys go depth first, each through its own handle; the first that fails
// ends it there (partly, when keys went before). The waiting window messages are dispatched
// after each key listed.
TreeDeletion DeleteSubtree(platform::KeyHandle parent, const std::u16string& name,
                           const KeyCheck& check = nullptr);
