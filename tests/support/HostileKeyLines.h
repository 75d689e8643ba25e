// Key lines that name a key beside the menu's own key through a second "]": the registry
// editor takes a key name up to the last "]" of its line. Shared by the check's host cases and
// the runs of the real registry editor under Wine.
#pragma once

namespace hostile {

// Each names a key outside the menu as the registry editor reads it.
inline const char* const kSecondBracketLines[] = {
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell]Planted]",
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell]\\a\\b]",
    "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell]X]",
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell] ;note]",
};

}  // namespace hostile
