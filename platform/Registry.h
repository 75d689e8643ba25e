// The registry half of the platform seam.
//
// The system reaches the Windows registry only through these functions. They keep the
// names, arguments and error codes of the advapi32 calls they stand for, trimmed to what the
// system passes: the 8-bit forms for names in the ANSI code page, and the wide forms where a
// key tree is kept and written back exactly (names in UTF-16, data as raw bytes). Two
// implementations exist: platform/win32 forwards to advapi32, platform/host keeps an in-memory
// registry with the same semantics for tests on Linux.
#pragma once

#include <cstdint>

namespace platform {

// An open registry key. Opaque; 0 (nullptr) stands for no key.
struct KeyObject;
using KeyHandle = KeyObject*;

// A registry call's result: 0 on success, else a Windows error code.
using Status = long;

constexpr Status kErrorSuccess = 0;
constexpr Status kErrorFileNotFound = 2;
constexpr Status kErrorAccessDenied = 5;
constexpr Status kErrorInvalidHandle = 6;
constexpr Status kErrorInvalidParameter = 87;
constexpr Status kErrorBadPathname = 161;
constexpr Status kErrorAlreadyExists = 183;
constexpr Status kErrorMoreData = 234;
constexpr Status kErrorNoMoreItems = 259;
constexpr Status kErrorKeyDeleted = 1018;

// Value types.
constexpr std::uint32_t kRegNone = 0;
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;
// The type of the one value of a symbolic link key, SymbolicLinkValue: the target's full name
// ("\REGISTRY\MACHINE\..."), in UTF-16 without a terminating zero.
constexpr std::uint32_t kRegLink = 6;
constexpr std::uint32_t kRegMultiSz = 7;

// Access rights of a key handle.
constexpr std::uint32_t kKeyQueryValue = 0x0001;
constexpr std::uint32_t kKeySetValue = 0x0002;
constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
constexpr std::uint32_t kKeyEnumerateSubKeys = 0x0008;
constexpr std::uint32_t kKeyCreateLink = 0x0020;
constexpr std::uint32_t kDelete = 0x00010000;
constexpr std::uint32_t kKeyRead = 0x20019;
constexpr std::uint32_t kKeyWrite = 0x20006;
constexpr std::uint32_t kKeyAllAccess = 0xF003F;
constexpr std::uint32_t kMaximumAllowed = 0x02000000;
// The registry view a key is opened, created or deleted in. On 64-bit Windows a 32-bit process
// is shown the 32-bit view by default, where the keys the platform redirects (most of
// HKLM\SOFTWARE, and Classes\CLSID among the classes) lie below WOW6432Node; a 64-bit process
// the 64-bit view. On 32-bit Windows both flags change nothing; with both, a call fails with 87.
constexpr std::uint32_t kKeyWow6464Key = 0x0100;
constexpr std::uint32_t kKeyWow6432Key = 0x0200;

// Options of the wide open and create calls. A symbolic link key is made by creating it with
// kRegOptionCreateLink (asking for kKeyCreateLink) and setting its SymbolicLinkValue. Opening
// it, and every path through it, reaches the link's target, unless the open asks for
// kRegOptionOpenLink: then the handle is the link key itself, with no subkeys and its one value.
constexpr std::uint32_t kRegOptionCreateLink = 0x2;
constexpr std::uint32_t kRegOptionOpenLink = 0x8;

// RegCreateKeyExA dispositions.
constexpr std::uint32_t kCreatedNewKey = 1;
constexpr std::uint32_t kOpenedExistingKey = 2;

// Longest key name component, in UTF-16 characters, and the most bytes such a name can
// take in the ANSI code page, terminating zero included: a UTF-16 character takes at most
// three bytes in UTF-8 (a pair of surrogates takes four for the two). Wine accepts one
// character more than documented, so the buffer allows for it.
constexpr std::uint32_t kMaxKeyNameChars = 255;
constexpr std::uint32_t kMostBytesPerChar = 3;
constexpr std::uint32_t kKeyNameBufferBytes = kMostBytesPerChar * (kMaxKeyNameChars + 1) + 1;

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// The predefined handle of a root key. Predefined handles are never really closed.
KeyHandle RootKey(Root root);
bool IsPredefinedKey(KeyHandle key);

Status RegOpenKeyA(KeyHandle key, const char* subKey, KeyHandle* result);
Status RegOpenKeyExA(KeyHandle key, const char* subKey, std::uint32_t access, KeyHandle* result);
Status RegCreateKeyA(KeyHandle key, const char* subKey, KeyHandle* result);
// Non-volatile, no class, no security attributes. disposition may be null.
Status RegCreateKeyExA(KeyHandle key, const char* subKey, std::uint32_t access, KeyHandle* result,
                       std::uint32_t* disposition);
Status RegEnumKeyA(KeyHandle key, std::uint32_t index, char* name, std::uint32_t nameSize);
// nameSize: in, the buffer's size; out, the name's length without its zero.
// type, data and dataSize may be null.
Status RegEnumValueA(KeyHandle key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                     std::uint32_t* type, unsigned char* data, std::uint32_t* dataSize);
// subKeys and values may be null.
Status RegQueryInfoKeyA(KeyHandle key, std::uint32_t* subKeys, std::uint32_t* values);
// type, data and dataSize may be null; data without dataSize is refused with 87.
Status RegQueryValueExA(KeyHandle key, const char* name, std::uint32_t* type, unsigned char* data,
                        std::uint32_t* dataSize);
// For the string types the platform looks at the byte just after the data: when the data's
// last byte is not zero and that byte is, the zero is stored too. Callers keep that byte
// readable.
Status RegSetValueExA(KeyHandle key, const char* name, std::uint32_t type,
                      const unsigned char* data, std::uint32_t dataSize);
// Deletes in the process's own view; RegDeleteKeyExA in the view `access` names (0: the
// process's own). Where the platform has no RegDeleteKeyExA (32-bit Windows XP, which has one
// view only), it deletes as RegDeleteKeyA.
Status RegDeleteKeyA(KeyHandle key, const char* subKey);
Status RegDeleteKeyExA(KeyHandle key, const char* subKey, std::uint32_t access);
Status RegDeleteValueA(KeyHandle key, const char* name);
Status RegFlushKey(KeyHandle key);
Status RegCloseKey(KeyHandle key);

// ---- The wide forms: names in UTF-16, zero-terminated; data as raw bytes, whatever the type.

// `options`: 0 or kRegOptionOpenLink.
Status RegOpenKeyExW(KeyHandle key, const char16_t* subKey, std::uint32_t options,
                     std::uint32_t access, KeyHandle* result);
// Non-volatile, no class, no security attributes; `options` 0 or kRegOptionCreateLink (which
// fails with 183 where a key of that name exists). disposition may be null.
Status RegCreateKeyExW(KeyHandle key, const char16_t* subKey, std::uint32_t options,
                       std::uint32_t access, KeyHandle* result, std::uint32_t* disposition);
// nameChars: in, the buffer's size in UTF-16 units, its zero included; out, the name's length
// without its zero. A name that does not fit: 234.
Status RegEnumKeyExW(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars);
// nameChars as for RegEnumKeyExW; type, data and dataSize may be null. String data is handed
// out as stored, its length odd as it may be; one that does not end in a zero unit may get one
// after it in the buffer, never counted, where there is room (Wine writes one).
Status RegEnumValueW(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars,
                     std::uint32_t* type, unsigned char* data, std::uint32_t* dataSize);
// What RegQueryInfoKeyW tells of a key: lengths in UTF-16 units without the zero, the largest
// data in bytes, and the time of the last change of the key itself (a value set or deleted, a
// subkey made or deleted) as a FILETIME.
struct KeyInfo {
    std::uint32_t subKeys = 0;
    std::uint32_t maxSubKeyChars = 0;
    std::uint32_t values = 0;
    std::uint32_t maxValueNameChars = 0;
    std::uint32_t maxValueBytes = 0;
    std::uint64_t lastWriteTime = 0;
};
Status RegQueryInfoKeyW(KeyHandle key, KeyInfo* info);
// type, data and dataSize may be null; data without dataSize is refused with 87. Data as
// RegEnumValueW hands it out.
Status RegQueryValueExW(KeyHandle key, const char16_t* name, std::uint32_t* type,
                        unsigned char* data, std::uint32_t* dataSize);
// For the string types the platform looks at the UTF-16 unit that starts at the data's last
// whole unit's end: when the last whole unit is not zero and that one is, a zero is stored too.
// Callers that mean the data exactly as given keep a unit that is not zero there.
Status RegSetValueExW(KeyHandle key, const char16_t* name, std::uint32_t type,
                      const unsigned char* data, std::uint32_t dataSize);
Status RegDeleteValueW(KeyHandle key, const char16_t* name);

// NtDeleteKey: deletes the key the handle stands for, which needs kDelete on the handle and no
// subkeys; a link opened with kRegOptionOpenLink goes as a link, its target untouched (every
// advapi32 deletion by name opens the name, and so follows the link). The Windows error code
// of the outcome, as RtlNtStatusToDosError gives it.
Status NtDeleteKey(KeyHandle key);

}  // namespace platform
