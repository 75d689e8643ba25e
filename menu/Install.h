// Installing an entry: the values of a new entry and of the cascade it may need.
#pragma once

#include <string>

#include "common/Outcome.h"
#include "common/Texts.h"
#include "menu/MenuList.h"

// Enables the named privilege in the process's token; the result of the adjustment, nonzero
// for success, or 0 when nothing was tried (a platform outside the Windows NT family).
int EnablePrivilege(const std::string& privilege = texts::kDebugPrivilege);

// Writes the entry `name` that starts `executable` at `level`: its empty default value, its
// quoted command and its Icon, and at the second level its MUIVerb. Each value is written only
// when the one before it was. At the second level the cascade "快捷" is written first when its
// default value is known to be missing, its Icon being `cascadeIcon`. Done when every value of
// the entry was written; Exists, with nothing of the entry written, when its key is there
// already (a replaced entry is deleted first).
Outcome WriteEntry(const std::string& name, const std::string& executable, Level level,
                   const std::string& cascadeIcon);
