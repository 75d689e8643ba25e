// The two registry views of 64-bit Windows as the platform documents them ("Registry Keys
// Affected by WOW64", Windows 7 and later): which keys the 32-bit view redirects below
// WOW6432Node, and which it shares with the 64-bit view.
#pragma once

#include <string>
#include <vector>

#include "platform/Registry.h"

namespace platform::host {

// Where a key named by its path of names below `root` lies for a caller of the 32-bit view:
// the same names for a shared key, the WOW6432Node copy's names for a redirected one.
std::vector<std::u16string> PathIn32BitView(Root root, const std::vector<std::u16string>& names);

}  // namespace platform::host
