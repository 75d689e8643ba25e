// The registry seam over advapi32.
#include "platform/Registry.h"

#include <windows.h>

namespace platform {
namespace {

// KeyHandle and HKEY are both pointer-sized, so a key converts to a handle and back unchanged.
HKEY ToHkey(KeyHandle key) {
    return reinterpret_cast<HKEY>(key);
}
KeyHandle FromHkey(HKEY key) {
    return reinterpret_cast<KeyHandle>(key);
}
// The seam's UTF-16 text as the platform's wide characters: both are 16-bit units of UTF-16.
const wchar_t* Wide(const char16_t* text) {
    return reinterpret_cast<const wchar_t*>(text);
}
wchar_t* Wide(char16_t* text) {
    return reinterpret_cast<wchar_t*>(text);
}

// Copies a DWORD result back into the seam's 32-bit out-parameter, where the caller gave one.
void Store(std::uint32_t* target, DWORD value) {
    if (target != nullptr) {
        *target = static_cast<std::uint32_t>(value);
    }
}

}  // namespace

// A value outside the five roots gives null.
KeyHandle RootKey(Root root) {
    switch (root) {
        case Root::ClassesRoot:
            return FromHkey(HKEY_CLASSES_ROOT);
        case Root::CurrentUser:
            return FromHkey(HKEY_CURRENT_USER);
        case Root::LocalMachine:
            return FromHkey(HKEY_LOCAL_MACHINE);
        case Root::Users:
            return FromHkey(HKEY_USERS);
        case Root::CurrentConfig:
            return FromHkey(HKEY_CURRENT_CONFIG);
    }
    return nullptr;
}

// Tells the five roots that RootKey hands out apart from keys opened by the calls below.
bool IsPredefinedKey(KeyHandle key) {
    HKEY h = ToHkey(key);
    return h == HKEY_CLASSES_ROOT || h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE ||
           h == HKEY_USERS || h == HKEY_CURRENT_CONFIG;
}

// *result is written even on failure, with whatever opened then holds, which starts as null. A
// null result pointer passes no out-pointer to the API.
Status RegOpenKeyA(KeyHandle key, const char* subKey, KeyHandle* result) {
    HKEY opened = nullptr;
    LONG status = ::RegOpenKeyA(ToHkey(key), subKey, result != nullptr ? &opened : nullptr);
    if (result != nullptr) {
        *result = FromHkey(opened);
    }
    return status;
}

Status RegOpenKeyExA(KeyHandle key, const char* subKey, std::uint32_t access, KeyHandle* result) {
    HKEY opened = nullptr;
    LONG status =
        ::RegOpenKeyExA(ToHkey(key), subKey, 0, access, result != nullptr ? &opened : nullptr);
    if (result != nullptr) {
        *result = FromHkey(opened);
    }
    return status;
}

Status RegCreateKeyA(KeyHandle key, const char* subKey, KeyHandle* result) {
    HKEY opened = nullptr;
    LONG status = ::RegCreateKeyA(ToHkey(key), subKey, result != nullptr ? &opened : nullptr);
    if (result != nullptr) {
        *result = FromHkey(opened);
    }
    return status;
}

// Class and security are left null. *disposition is written only on success, as
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
Status RegCreateKeyExA(KeyHandle key, const char* subKey, std::uint32_t access, KeyHandle* result,
                       std::uint32_t* disposition) {
    HKEY opened = nullptr;
    DWORD how = 0;
    LONG status = ::RegCreateKeyExA(ToHkey(key), subKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                    access, nullptr, result != nullptr ? &opened : nullptr, &how);
    if (result != nullptr) {
        *result = FromHkey(opened);
    }
    if (status == ERROR_SUCCESS) {
        Store(disposition, how);
    }
    return status;
}

// nameSize counts characters, terminator included. An index past the last subkey returns
// ERROR_NO_MORE_ITEMS.
Status RegEnumKeyA(KeyHandle key, std::uint32_t index, char* name, std::uint32_t nameSize) {
    return ::RegEnumKeyA(ToHkey(key), index, name, nameSize);
}

// On entry *nameSize and *dataSize are the buffers' capacities, and on return the lengths. They
// are copied back even on failure, so after ERROR_MORE_DATA *dataSize gives the byte count needed.
// A null pointer means that item is not asked for.
Status RegEnumValueA(KeyHandle key, std::uint32_t index, char* name, std::uint32_t* nameSize,
                     std::uint32_t* type, unsigned char* data, std::uint32_t* dataSize) {
    DWORD nameLength = nameSize != nullptr ? *nameSize : 0;
    DWORD valueType = 0;
    DWORD dataLength = dataSize != nullptr ? *dataSize : 0;
    LONG status = ::RegEnumValueA(
        ToHkey(key), index, name, nameSize != nullptr ? &nameLength : nullptr, nullptr,
        type != nullptr ? &valueType : nullptr, data, dataSize != nullptr ? &dataLength : nullptr);
    Store(nameSize, nameLength);
    Store(type, valueType);
    Store(dataSize, dataLength);
    return status;
}

// Only the counts of subkeys and values are asked for; on failure both outputs stay untouched.
Status RegQueryInfoKeyA(KeyHandle key, std::uint32_t* subKeys, std::uint32_t* values) {
    DWORD keyCount = 0;
    DWORD valueCount = 0;
    LONG status = ::RegQueryInfoKeyA(ToHkey(key), nullptr, nullptr, nullptr, &keyCount, nullptr,
                                     nullptr, &valueCount, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS) {
        Store(subKeys, keyCount);
        Store(values, valueCount);
    }
    return status;
}

// Passing a null data pointer with a *dataSize asks only for the size. A 12-byte value read into
// an 8-byte buffer returns ERROR_MORE_DATA and sets *dataSize to 12.
Status RegQueryValueExA(KeyHandle key, const char* name, std::uint32_t* type, unsigned char* data,
                        std::uint32_t* dataSize) {
    DWORD valueType = 0;
    DWORD dataLength = dataSize != nullptr ? *dataSize : 0;
    LONG status =
        ::RegQueryValueExA(ToHkey(key), name, nullptr, type != nullptr ? &valueType : nullptr, data,
                           dataSize != nullptr ? &dataLength : nullptr);
    Store(type, valueType);
    Store(dataSize, dataLength);
    return status;
}

Status RegSetValueExA(KeyHandle key, const char* name, std::uint32_t type,
                      const unsigned char* data, std::uint32_t dataSize) {
    return ::RegSetValueExA(ToHkey(key), name, 0, type, data, dataSize);
}

Status RegDeleteKeyA(KeyHandle key, const char* subKey) {
    return ::RegDeleteKeyA(ToHkey(key), subKey);
}

// access can choose the 32-bit or 64-bit view of the registry, which the fallback to RegDeleteKeyA
// cannot. The function-local static makes the lookup happen once.
Status RegDeleteKeyExA(KeyHandle key, const char* subKey, std::uint32_t access) {
    // Looked up, not imported: 32-bit Windows XP lacks it, and there RegDeleteKeyA is the same.
    using DeleteKeyEx = LONG(WINAPI*)(HKEY, LPCSTR, REGSAM, DWORD);
    static const DeleteKeyEx deleteKeyEx = reinterpret_cast<DeleteKeyEx>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("advapi32.dll"), "RegDeleteKeyExA")));
    if (deleteKeyEx == nullptr) {
        return ::RegDeleteKeyA(ToHkey(key), subKey);
    }
    return deleteKeyEx(ToHkey(key), subKey, access, 0);
}

Status RegDeleteValueA(KeyHandle key, const char* name) {
    return ::RegDeleteValueA(ToHkey(key), name);
}

Status RegFlushKey(KeyHandle key) {
    return ::RegFlushKey(ToHkey(key));
}

Status RegCloseKey(KeyHandle key) {
    return ::RegCloseKey(ToHkey(key));
}

// options goes to the call as given, where RegOpenKeyExA always passes 0.
Status RegOpenKeyExW(KeyHandle key, const char16_t* subKey, std::uint32_t options,
                     std::uint32_t access, KeyHandle* result) {
    HKEY opened = nullptr;
    LONG status = ::RegOpenKeyExW(ToHkey(key), Wide(subKey), options, access,
                                  result != nullptr ? &opened : nullptr);
    if (result != nullptr) {
        *result = FromHkey(opened);
    }
    return status;
}

Status RegCreateKeyExW(KeyHandle key, const char16_t* subKey, std::uint32_t options,
                       std::uint32_t access, KeyHandle* result, std::uint32_t* disposition) {
    HKEY opened = nullptr;
    DWORD how = 0;
    // REG_OPTION_NON_VOLATILE is zero, so the caller's options reach the call unchanged.
    LONG status =
        ::RegCreateKeyExW(ToHkey(key), Wide(subKey), 0, nullptr, REG_OPTION_NON_VOLATILE | options,
                          access, nullptr, result != nullptr ? &opened : nullptr, &how);
    if (result != nullptr) {
        *result = FromHkey(opened);
    }
    if (status == ERROR_SUCCESS) {
        Store(disposition, how);
    }
    return status;
}

// Unlike RegEnumValueW, *nameChars is copied back only on success, and then holds the name's
// length without the terminator.
Status RegEnumKeyExW(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars) {
    DWORD length = nameChars != nullptr ? *nameChars : 0;
    LONG status =
        ::RegEnumKeyExW(ToHkey(key), index, Wide(name), nameChars != nullptr ? &length : nullptr,
                        nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_SUCCESS) {
        Store(nameChars, length);
    }
    return status;
}

Status RegEnumValueW(KeyHandle key, std::uint32_t index, char16_t* name, std::uint32_t* nameChars,
                     std::uint32_t* type, unsigned char* data, std::uint32_t* dataSize) {
    DWORD nameLength = nameChars != nullptr ? *nameChars : 0;
    DWORD valueType = 0;
    DWORD dataLength = dataSize != nullptr ? *dataSize : 0;
    LONG status = ::RegEnumValueW(
        ToHkey(key), index, Wide(name), nameChars != nullptr ? &nameLength : nullptr, nullptr,
        type != nullptr ? &valueType : nullptr, data, dataSize != nullptr ? &dataLength : nullptr);
    Store(nameChars, nameLength);
    Store(type, valueType);
    Store(dataSize, dataLength);
    return status;
}

// A null info is refused before the key is touched. Name lengths are in characters without the
// terminator, maxValueBytes is in bytes, and lastWriteTime is the FILETIME packed into one 64-bit
// number.
Status RegQueryInfoKeyW(KeyHandle key, KeyInfo* info) {
    if (info == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    DWORD subKeys = 0;
    DWORD maxSubKey = 0;
    DWORD values = 0;
    DWORD maxValueName = 0;
    DWORD maxValueData = 0;
    FILETIME written = {};
    LONG status =
        ::RegQueryInfoKeyW(ToHkey(key), nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                           &values, &maxValueName, &maxValueData, nullptr, &written);
    if (status == ERROR_SUCCESS) {
        info->subKeys = subKeys;
        info->maxSubKeyChars = maxSubKey;
        info->values = values;
        info->maxValueNameChars = maxValueName;
        info->maxValueBytes = maxValueData;
        info->lastWriteTime =
            (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    }
    return status;
}

// Sizes stay in bytes even here: a REG_SZ of "ab" takes 6 bytes, two UTF-16 units plus the
// terminator.
Status RegQueryValueExW(KeyHandle key, const char16_t* name, std::uint32_t* type,
                        unsigned char* data, std::uint32_t* dataSize) {
    DWORD valueType = 0;
    DWORD dataLength = dataSize != nullptr ? *dataSize : 0;
    LONG status =
        ::RegQueryValueExW(ToHkey(key), Wide(name), nullptr, type != nullptr ? &valueType : nullptr,
                           data, dataSize != nullptr ? &dataLength : nullptr);
    Store(type, valueType);
    Store(dataSize, dataLength);
    return status;
}

// dataSize is in bytes, and for string types it includes the UTF-16 terminator.
Status RegSetValueExW(KeyHandle key, const char16_t* name, std::uint32_t type,
                      const unsigned char* data, std::uint32_t dataSize) {
    return ::RegSetValueExW(ToHkey(key), Wide(name), 0, type, data, dataSize);
}

Status RegDeleteValueW(KeyHandle key, const char16_t* name) {
    return ::RegDeleteValueW(ToHkey(key), Wide(name));
}

Status NtDeleteKey(KeyHandle key) {
    // The native call of every deletion, and the only one that takes a handle rather than a
    // name to open: ntdll is in every process, so it is looked up, not imported.
    using DeleteKey = LONG(NTAPI*)(HANDLE);
    using ToError = ULONG(NTAPI*)(LONG);
    // Each pointer is looked up once, on the first call. When either one is missing, the result is
    // ERROR_CALL_NOT_IMPLEMENTED.
    static const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    static const DeleteKey deleteKey = reinterpret_cast<DeleteKey>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "NtDeleteKey")));
    static const ToError toError = reinterpret_cast<ToError>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlNtStatusToDosError")));
    if (deleteKey == nullptr || toError == nullptr) {
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    // The handle must carry DELETE access. The NTSTATUS is turned into a Win32 error code, so
    // success compares equal to ERROR_SUCCESS, as it does for the other calls.
    return static_cast<Status>(toError(deleteKey(ToHkey(key))));
}

}  // namespace platform
