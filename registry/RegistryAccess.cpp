/*
 * Reads, writes, lists and deletes registry keys and values named by key path texts. Each public
 * method opens its key through OpenKey, which splits the path into a root and a subkey and asks
 * for the most access in the view Explorer reads. The typed readers and writers all go through
 * ReadValue and WriteValue. ReadValue asks for the size and then the data, and WriteValue stores
 * through SetValue's zero-padded copy. The subkey listing dispatches the waiting window messages
 * between names, and DeleteKeyTree hands the last name of its path to DeleteSubtree under the
 * opened parent.
 */
#include "registry/RegistryAccess.h"

#include "common/Text.h"
#include "common/Texts.h"
#include "platform/Messages.h"
#include "registry/ExplorerView.h"
#include "registry/Paths.h"
#include "registry/TreeDeletion.h"

namespace {

// The value-name buffer of the value enumerations: room for the longest legal value name,
// 16,383 UTF-16 characters, in the ANSI code page.
constexpr std::uint32_t kMaxValueNameChars = 16383;
// Sized so that a name of kMaxValueNameChars characters fits even when each character takes the
// most bytes of the code page, plus one byte for the terminating zero.
constexpr std::uint32_t kValueNameBufferBytes =
    platform::kMostBytesPerChar * kMaxValueNameChars + 1;

// Text up to the first zero byte. With no zero, find gives npos and substr keeps the whole data.
// For the bytes 'a' 'b' 0 'c' the result is "ab".
std::string BytesToText(const Bytes& data) {
    std::string text(data.begin(), data.end());
    return text.substr(0, text.find('\0'));
}

// The text's bytes without a terminating zero; SetValue adds the zero only past the stated length.
Bytes TextToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Stores a value. The platform reads the byte after string data, so the data is passed from
// a copy that has a zero there.
platform::Status SetValue(platform::KeyHandle key, const std::string& valueName, std::uint32_t type,
                          const Bytes& data) {
    // The stated length stays data.size(), so the extra zero can be read but is never stored: for
    // "ab", two bytes are stored from a three-byte buffer.
    Bytes padded(data);
    padded.push_back(0);
    return platform::RegSetValueExA(key, valueName.c_str(), type, padded.data(),
                                    static_cast<std::uint32_t>(data.size()));
}

// Appends the names of the key's direct subkeys in enumeration order, dispatching the waiting
// window messages after each. A failing call ends the listing with what was gathered.
void ListSubkeys(platform::KeyHandle key, std::vector<std::string>& names) {
    // Large enough for any legal name, so no subkey is skipped or ends the listing early.
    char name[platform::kKeyNameBufferBytes];
    // The index counts up with no known end. The first call that does not succeed, including the
    // one past the last subkey, stops the loop.
    for (std::uint32_t index = 0;; ++index) {
        if (platform::RegEnumKeyA(key, index, name, sizeof name) != platform::kErrorSuccess) {
            break;
        }
        names.emplace_back(name);
        platform::DispatchWaitingMessages();
    }
}

}  // namespace

OwnedKey RegistryAccess::OpenKey(const std::string& keyPath, bool create,
                                 platform::Status* status) const {
    // A status the caller did not ask for is written to this local, so the code below can assign
    // result without checking for null.
    platform::Status ignored = platform::kErrorSuccess;
    platform::Status& result = status != nullptr ? *status : ignored;
    std::optional<paths::KeyPath> split = paths::SplitKeyPath(keyPath);
    if (!split) {
        result = platform::kErrorBadPathname;
        return OwnedKey();
    }
    // An empty subkey becomes a null pointer, so the call opens or creates the root key itself.
    const char* subKey = split->subKey.empty() ? nullptr : split->subKey.c_str();
    OwnedKey key;
    // The most access allowed, as the plain RegOpenKeyA and RegCreateKeyA would ask, in the
    // view Explorer reads.
    result =
        create ? platform::RegCreateKeyExA(split->root, subKey, view::kMost, key.Receive(), nullptr)
               : platform::RegOpenKeyExA(split->root, subKey, view::kMost, key.Receive());
    if (result != platform::kErrorSuccess) {
        key.Release();  // a failed call hands back no key, whatever it left in the slot
    }
    return key;
}

int RegistryAccess::EnumSubkeys(const std::string& keyPath, std::vector<std::string>& names) const {
    // The output is cleared first, so a failing open leaves it empty and a repeated call does not
    // append to an earlier listing.
    names.clear();
    OwnedKey key = OpenKey(keyPath);
    if (!key) {
        return -1;
    }
    ListSubkeys(key.Get(), names);
    return static_cast<int>(names.size());
}

int RegistryAccess::EnumValues(const std::string& keyPath, std::vector<std::string>& names,
                               std::vector<Bytes>& data, std::vector<std::uint32_t>& types) const {
    names.clear();
    data.clear();
    types.clear();
    OwnedKey key = OpenKey(keyPath);
    if (!key) {
        return -1;
    }
    // The value count is read once, and values added or removed during the loop are not followed.
    // If this query fails, the count stays 0 and the method returns 0, not -1.
    std::uint32_t count = 0;
    if (platform::RegQueryInfoKeyA(key.Get(), nullptr, &count) == platform::kErrorSuccess) {
        std::vector<char> nameBuffer(kValueNameBufferBytes);
        char* name = nameBuffer.data();
        for (std::uint32_t index = 0; index < count; ++index) {
            std::uint32_t nameSize = kValueNameBufferBytes;
            std::uint32_t type = 0;
            std::uint32_t size = 0;
            // The first call only learns the data size. Its status is not checked, so a failure
            // there leaves size 0 and the second call decides.
            platform::RegEnumValueA(key.Get(), index, name, &nameSize, &type, nullptr, &size);
            // One zero byte more than the data, so string data ends in a zero even when it was
            // stored without one. Size passes that full length, and nameSize is reset because each
            // call overwrites it with the name's length.
            Bytes buffer(size + 1, 0);
            nameSize = kValueNameBufferBytes;
            size = static_cast<std::uint32_t>(buffer.size());
            // Only a value whose second call succeeds is kept, so the three vectors stay the same
            // length and in step. A value whose data no longer fits the buffer is left out. A kept
            // buffer keeps its full length, not the size the call reports back.
            if (platform::RegEnumValueA(key.Get(), index, name, &nameSize, &type, buffer.data(),
                                        &size) == platform::kErrorSuccess) {
                names.emplace_back(name);
                data.push_back(std::move(buffer));
                types.push_back(type);
            }
        }
    }
    return static_cast<int>(names.size());
}

std::string RegistryAccess::DescribeValueType(const std::string& keyPath,
                                              const std::string& valueName) const {
    OwnedKey key = OpenKey(keyPath);
    long remembered = 0;
    std::vector<char> nameBuffer(kValueNameBufferBytes);
    char* name = nameBuffer.data();
    // The loop runs only while the key is open. Both data pointers are null, so only the name and
    // the type come back.
    for (std::uint32_t index = 0; key; ++index) {
        std::uint32_t nameSize = kValueNameBufferBytes;
        std::uint32_t type = 0;
        if (platform::RegEnumValueA(key.Get(), index, name, &nameSize, &type, nullptr, nullptr) !=
            platform::kErrorSuccess) {
            break;
        }
        // The comparison is exact, letter case included.
        if (valueName == name) {
            remembered = static_cast<long>(type);
            break;
        }
        // Set after each name that differs, so running out of values without a match leaves -1,
        // which the switch sends to the empty result.
        remembered = -1;
    }
    const char* label = nullptr;
    switch (remembered) {
        case platform::kRegNone:
            label = texts::kTypeLabelNone;
            break;
        case platform::kRegSz:
            label = texts::kTypeLabelString;
            break;
        case platform::kRegExpandSz:
            label = texts::kTypeLabelExpandString;
            break;
        case platform::kRegBinary:
            label = texts::kTypeLabelBinary;
            break;
        case platform::kRegDword:
            label = texts::kTypeLabelDword;
            break;
        case platform::kRegMultiSz:
            label = texts::kTypeLabelMultiString;
            break;
        default:
            return std::string();
    }
    // The label is followed by the type's number in decimal, as std::to_string writes it.
    return label + std::to_string(remembered);
}

bool RegistryAccess::KeyOrValueExists(const std::string& keyPath,
                                      const std::string& valueName) const {
    OwnedKey key = OpenKey(keyPath);
    if (!key) {
        return false;
    }
    // An empty name answers for the key alone; the key's default value is not looked up.
    if (valueName.empty()) {
        return true;
    }
    // Only the size is asked for, so a value of any length is found.
    std::uint32_t size = 0;
    return platform::RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, nullptr, &size) ==
           platform::kErrorSuccess;
}

bool RegistryAccess::FlushKey(const std::string& keyPath) const {
    OwnedKey key = OpenKey(keyPath);
    // Short-circuits: a key that does not open gives false without any flush call.
    return key && platform::RegFlushKey(key.Get()) == platform::kErrorSuccess;
}

bool RegistryAccess::WriteValue(const std::string& keyPath, const std::string& valueName,
                                const Bytes& data, std::uint32_t type) const {
    // Opened with create set, so a missing key and every missing level above it are made before
    // the value is stored.
    OwnedKey key = OpenKey(keyPath, true);
    return key && SetValue(key.Get(), valueName, type, data) == platform::kErrorSuccess;
}

Bytes RegistryAccess::ReadValue(const std::string& keyPath, const std::string& valueName,
                                std::uint32_t& type) const {
    // The type is reset first, so every failing path below returns with type kRegNone.
    type = platform::kRegNone;
    OwnedKey key = OpenKey(keyPath);
    if (!key) {
        return Bytes();
    }
    std::uint32_t size = 0;
    std::uint32_t stored = platform::kRegNone;
    if (platform::RegQueryValueExA(key.Get(), valueName.c_str(), &stored, nullptr, &size) !=
        platform::kErrorSuccess) {
        return Bytes();
    }
    // The first call learned the size and this buffer holds exactly that many bytes. After the
    // second call, resize trims the data to the size that call reports, which may be smaller.
    Bytes data(size);
    if (platform::RegQueryValueExA(key.Get(), valueName.c_str(), &stored, data.data(), &size) !=
        platform::kErrorSuccess) {
        return Bytes();
    }
    data.resize(size);
    type = stored;
    return data;
}

bool RegistryAccess::WriteValueUnderRoot(int rootCode, const std::string& subKeyPath,
                                         const std::string& valueName, const Bytes& data,
                                         std::uint32_t type) const {
    std::optional<platform::Root> root = paths::RootForCode(rootCode);
    if (!root) {
        return false;
    }
    OwnedKey rootKey;
    // An empty subkey name opens the root itself again, here with the view's kReadWrite access, so
    // the subkey below is created through that handle instead of through OpenKey.
    if (platform::RegOpenKeyExA(platform::RootKey(*root), "", view::kReadWrite,
                                rootKey.Receive()) != platform::kErrorSuccess) {
        rootKey.Release();
        return false;
    }
    OwnedKey key;
    // Creates every missing level of subKeyPath and opens the key when it already exists.
    if (platform::RegCreateKeyExA(rootKey.Get(), subKeyPath.c_str(), view::kReadWrite,
                                  key.Receive(), nullptr) != platform::kErrorSuccess) {
        key.Release();
        return false;
    }
    return SetValue(key.Get(), valueName, type, data) == platform::kErrorSuccess;
}

bool RegistryAccess::WriteDword(const std::string& keyPath, const std::string& valueName,
                                std::int32_t value) const {
    // The value is taken as unsigned and split low byte first: -2 gives FE FF FF FF, and
    // 0x01020304 gives 04 03 02 01.
    auto bits = static_cast<std::uint32_t>(value);
    Bytes data{static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
               static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return WriteValue(keyPath, valueName, data, platform::kRegDword);
}

std::int32_t RegistryAccess::ReadDword(const std::string& keyPath,
                                       const std::string& valueName) const {
    std::uint32_t type = 0;
    Bytes data = ReadValue(keyPath, valueName, type);
    std::uint32_t bits = 0;
    // Bytes are combined low byte first, and at most four are read. The data 01 02 gives 0x0201,
    // that is 513. A failed read gives empty data and so 0.
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i) {
        bits |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

bool RegistryAccess::WriteBinary(const std::string& keyPath, const std::string& valueName,
                                 const Bytes& data) const {
    return WriteValue(keyPath, valueName, data, platform::kRegBinary);
}

Bytes RegistryAccess::ReadBinary(const std::string& keyPath, const std::string& valueName) const {
    std::uint32_t type = 0;
    return ReadValue(keyPath, valueName, type);
}

bool RegistryAccess::WriteString(const std::string& keyPath, const std::string& valueName,
                                 const std::string& text) const {
    return WriteValue(keyPath, valueName, TextToBytes(text), platform::kRegSz);
}

std::string RegistryAccess::ReadString(const std::string& keyPath,
                                       const std::string& valueName) const {
    std::uint32_t type = 0;
    return BytesToText(ReadValue(keyPath, valueName, type));
}

bool RegistryAccess::WriteMultiString(const std::string& keyPath, const std::string& valueName,
                                      const std::string& text) const {
    Bytes data;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly followed by an LF is a line break: it becomes one zero and the LF is
        // skipped. A lone CR or LF is stored as it is. For "a" CR LF "b" the data is 'a' 0 'b' 0
        // 0.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            data.push_back(0);
            ++i;
        } else {
            data.push_back(static_cast<unsigned char>(text[i]));
        }
    }
    // One zero ends the last string and the other ends the list, so an empty text is stored as
    // just 0 0.
    data.push_back(0);
    data.push_back(0);
    return WriteValue(keyPath, valueName, data, platform::kRegMultiSz);
}

std::string RegistryAccess::ReadMultiString(const std::string& keyPath,
                                            const std::string& valueName) const {
    std::uint32_t type = 0;
    Bytes data = ReadValue(keyPath, valueName, type);
    // The closing double zero ends the list; every zero before it separates two lines.
    for (int closing = 0; closing < 2 && !data.empty() && data.back() == 0; ++closing) {
        data.pop_back();
    }
    std::string text;
    for (unsigned char byte : data) {
        if (byte == 0) {
            text += "\r\n";
        } else {
            text += static_cast<char>(byte);
        }
    }
    return text;
}

bool RegistryAccess::WriteExpandString(const std::string& keyPath, const std::string& valueName,
                                       const std::string& text) const {
    return WriteValue(keyPath, valueName, TextToBytes(text), platform::kRegExpandSz);
}

std::string RegistryAccess::ReadExpandString(const std::string& keyPath,
                                             const std::string& valueName) const {
    std::uint32_t type = 0;
    return BytesToText(ReadValue(keyPath, valueName, type));
}

bool RegistryAccess::DeleteKeyTree(const std::string& keyPath, platform::Status* status) const {
    platform::Status ignored = platform::kErrorSuccess;
    platform::Status& result = status != nullptr ? *status : ignored;
    std::size_t last = text::LastBackslash(keyPath);
    if (last == std::string::npos || last == keyPath.size() - 1) {
        result = platform::kErrorBadPathname;
        return false;
    }
    // The parent opens through OpenKey, so its failure code reaches the caller's status through
    // result.
    OwnedKey parent = OpenKey(keyPath.substr(0, last + 1), false, &result);
    if (!parent) {
        return false;
    }
    // The last name is converted to UTF-16 for DeleteSubtree's wide calls. No check is passed, so
    // only the opening of every key gates the deletion. The tree's status becomes the result.
    result = DeleteSubtree(parent.Get(), text::Wide(keyPath.substr(last + 1))).status;
    return result == platform::kErrorSuccess;
}

bool RegistryAccess::DeleteValue(const std::string& keyPath, const std::string& valueName) const {
    OwnedKey key = OpenKey(keyPath);
    return key &&
           platform::RegDeleteValueA(key.Get(), valueName.c_str()) == platform::kErrorSuccess;
}
