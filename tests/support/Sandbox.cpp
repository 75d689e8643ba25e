/*
 * Helpers for registry cases that reach keys by text paths: a root name followed by
 * backslash-separated subkeys. Each path goes through Open, which splits it and opens or creates
 * one level at a time in the view Flag picks, and gives back an empty key on any failure. The
 * setters, the queries and the link maker all build on Open. The wide helpers work in the Explorer
 * view, and SetExact and CreateLink pad their data so that its length is kept exactly.
 * RegistryCase clears the sandbox before and after each case and, where open handles can be
 * counted, expects none left.
 */
#include "support/Sandbox.h"

#include "common/Text.h"
#include "registry/OwnedKey.h"
#include "registry/Paths.h"

namespace sandbox {
namespace {

// A case sets up and checks keys in the view 64-bit Explorer reads, whatever the process is:
// the program must reach the same keys.
std::uint32_t Flag(View view) {
    return view == View::Explorer ? platform::kKeyWow6464Key : platform::kKeyWow6432Key;
}

// Opens or creates the key one level at a time, so that paths longer than the 8-bit calls
// take in one piece can be reached too.
OwnedKey Open(const std::string& keyPath, bool create, View view) {
    std::optional<paths::KeyPath> split = paths::SplitKeyPath(keyPath);
    // A path whose root is not recognised fails the case but still returns an empty key, so
    // callers see it as missing.
    if (!split) {
        ADD_FAILURE() << "not a key path: " << keyPath;
        return OwnedKey();
    }
    OwnedKey key(split->root);
    std::string rest = split->subKey;
    // For root\A\B, rest "A\B" yields "A" and then "B", after which rest is empty and the loop
    // ends; a path with no subkey returns the root key itself.
    while (!rest.empty()) {
        std::size_t backslash = text::FirstBackslash(rest);
        std::string name = rest.substr(0, backslash);
        rest = backslash == std::string::npos ? std::string() : rest.substr(backslash + 1);
        OwnedKey next;
        platform::Status status =
            create ? platform::RegCreateKeyExA(key.Get(), name.c_str(),
                                               platform::kKeyAllAccess | Flag(view), next.Receive(),
                                               nullptr)
                   : platform::RegOpenKeyExA(key.Get(), name.c_str(),
                                             platform::kKeyRead | Flag(view), next.Receive());
        // Any level that cannot be opened or made ends the walk with an empty key, so a missing
        // middle key reads the same as a missing last one.
        if (status != platform::kErrorSuccess) {
            next.Release();
            return OwnedKey();
        }
        key = std::move(next);
    }
    return key;
}

}  // namespace

void CreateKey(const std::string& keyPath, View view) {
    ASSERT_TRUE(Open(keyPath, true, view)) << "cannot create " << keyPath;
}

bool KeyExists(const std::string& keyPath, View view) {
    // Opens for reading only, so checking never creates a key.
    return static_cast<bool>(Open(keyPath, false, view));
}

void SetRaw(const std::string& keyPath, const std::string& valueName, std::uint32_t type,
            const std::string& bytes, View view) {
    OwnedKey key = Open(keyPath, true, view);
    ASSERT_TRUE(key) << "cannot create " << keyPath;
    ASSERT_EQ(platform::kErrorSuccess,
              platform::RegSetValueExA(key.Get(), valueName.c_str(), type,
                                       reinterpret_cast<const unsigned char*>(bytes.c_str()),
                                       static_cast<std::uint32_t>(bytes.size())));
}

void SetText(const std::string& keyPath, const std::string& valueName, const std::string& text,
             View view) {
    // The zero that ends the text is stored too: "ab" is written as the three bytes "ab\0".
    SetRaw(keyPath, valueName, platform::kRegSz, std::string(text.c_str(), text.size() + 1), view);
}

std::optional<RawValue> QueryRaw(const std::string& keyPath, const std::string& valueName,
                                 View view) {
    OwnedKey key = Open(keyPath, false, view);
    if (!key) {
        return std::nullopt;
    }
    RawValue value;
    // The first call asks only for the type and size, and the second reads into a buffer of
    // exactly that size; a failure of either call gives nullopt.
    std::uint32_t size = 0;
    if (platform::RegQueryValueExA(key.Get(), valueName.c_str(), &value.type, nullptr, &size) !=
        platform::kErrorSuccess) {
        return std::nullopt;
    }
    std::string buffer(size, '\0');
    if (platform::RegQueryValueExA(key.Get(), valueName.c_str(), &value.type,
                                   reinterpret_cast<unsigned char*>(buffer.data()),
                                   &size) != platform::kErrorSuccess) {
        return std::nullopt;
    }
    // After the read, size holds the count handed back, so only those bytes are kept.
    value.bytes = buffer.substr(0, size);
    return value;
}

void CreateSubkey(const std::string& keyPath, const std::u16string& name) {
    // The parent path goes through the 8-bit walk; only the last name is given in UTF-16, so it
    // can hold characters no code page carries.
    OwnedKey parent = Open(keyPath, true, View::Explorer);
    ASSERT_TRUE(parent) << "cannot create " << keyPath;
    OwnedKey key;
    ASSERT_EQ(platform::kErrorSuccess,
              platform::RegCreateKeyExW(parent.Get(), name.c_str(), 0,
                                        platform::kKeyAllAccess | platform::kKeyWow6464Key,
                                        key.Receive(), nullptr));
}

void SetExact(const std::string& keyPath, const std::u16string& valueName, std::uint32_t type,
              const std::string& bytes) {
    OwnedKey key = Open(keyPath, true, View::Explorer);
    ASSERT_TRUE(key) << "cannot create " << keyPath;
    // Two units that are not zero follow the data: the platform adds no zero of its own.
    std::string padded = bytes + "\x01\x01";
    ASSERT_EQ(platform::kErrorSuccess,
              platform::RegSetValueExW(key.Get(), valueName.c_str(), type,
                                       reinterpret_cast<const unsigned char*>(padded.data()),
                                       static_cast<std::uint32_t>(bytes.size())));
}

std::string Utf16(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        // Low byte first: u"A" becomes the bytes 0x41, 0x00, and a surrogate pair is written as
        // its two units in turn.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

void CreateLink(const std::string& keyPath, const std::u16string& name, const std::string& target) {
    const std::string machine = "HKEY_LOCAL_MACHINE\\";
    // The target must start with the machine root; "HKEY_LOCAL_MACHINE\SOFTWARE\X" becomes
    // u"\REGISTRY\MACHINE\SOFTWARE\X", each byte widened as it stands.
    ASSERT_EQ(0u, target.rfind(machine, 0)) << target;
    std::u16string full = u"\\REGISTRY\\MACHINE\\";
    for (char c : target.substr(machine.size())) {
        full += static_cast<char16_t>(static_cast<unsigned char>(c));  // ASCII paths only
    }
    OwnedKey parent = Open(keyPath, true, View::Explorer);
    ASSERT_TRUE(parent) << "cannot create " << keyPath;
    OwnedKey link;
    ASSERT_EQ(platform::kErrorSuccess,
              platform::RegCreateKeyExW(parent.Get(), name.c_str(), platform::kRegOptionCreateLink,
                                        platform::kKeyAllAccess | platform::kKeyWow6464Key,
                                        link.Receive(), nullptr));
    std::string bytes = Utf16(full) + "\x01\x01";
    // The size leaves out the two padding bytes, which keep the platform from adding a zero to the
    // link's target name.
    ASSERT_EQ(platform::kErrorSuccess,
              platform::RegSetValueExW(link.Get(), u"SymbolicLinkValue", platform::kRegLink,
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<std::uint32_t>(bytes.size() - 2)));
}

void RegistryCase::SetUp() {
    // Each case starts from a cleared sandbox, whatever an earlier case left.
    Clear();
}

void RegistryCase::TearDown() {
    // The count is checked only when OpenKeyHandles gives one; the clear runs afterwards either
    // way.
    if (std::optional<std::size_t> open = OpenKeyHandles()) {
        EXPECT_EQ(0u, *open) << "registry keys left open";
    }
    Clear();
}

}  // namespace sandbox
