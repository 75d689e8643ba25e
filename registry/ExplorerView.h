// The registry view of every key the program opens, creates or deletes: the 64-bit one, which
// 64-bit Explorer reads. The shipped program is 32-bit, and on 64-bit Windows a 32-bit process
// is otherwise shown the 32-bit view, where Classes\CLSID and most of HKLM\SOFTWARE lie below
// WOW6432Node: a write there would change nothing Explorer sees, and a read would find the
// 32-bit registration of a class instead of the one Explorer loads. In a 64-bit process and on
// 32-bit Windows the flag changes nothing.
#pragma once

#include <cstdint>

#include "platform/Registry.h"

namespace view {

inline constexpr std::uint32_t kExplorer = platform::kKeyWow6464Key;

// Access masks in that view.
inline constexpr std::uint32_t kRead = platform::kKeyRead | kExplorer;
inline constexpr std::uint32_t kWrite = platform::kKeyWrite | kExplorer;
inline constexpr std::uint32_t kReadWrite = platform::kKeyRead | platform::kKeyWrite | kExplorer;
// What the plain RegOpenKeyA and RegCreateKeyA ask for: the most access the caller may have.
inline constexpr std::uint32_t kMost = platform::kMaximumAllowed | kExplorer;

}  // namespace view
