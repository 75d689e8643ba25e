// The wide registry calls of the platform seam, which keep a key tree exactly: names in UTF-16
// whatever the ANSI code page, data byte for byte whatever its type and length, the time of
// each key's last change, and symbolic link keys taken as links. These cases run against the
// host stand-in and against the real registry under Wine; where they disagree the stand-in is
// wrong.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Process.h"
#include "registry/OwnedKey.h"
#include "support/Sandbox.h"

namespace {

using namespace platform;
using namespace std::string_literals;

// Every key of these cases is in the 64-bit view, the one the program works in.
constexpr std::uint32_t kAll = kKeyAllAccess | kKeyWow6464Key;
constexpr std::uint32_t kRead = kKeyRead | kKeyWow6464Key;

// The names of awkward characters: Chinese, Korean, an emoji (a surrogate pair), text outside
// code page 936 and 1252, and a lone surrogate, which UTF-8 cannot carry.
const std::u16string kKorean = u"여기서 열기";
const std::u16string kMixed = u"用记事本打开 ✔ 😀";
const std::u16string kLoneSurrogate = u"half \xD800 pair";

class WideRegistry : public sandbox::RegistryCase {
  protected:
    // The scratch key below HKEY_LOCAL_MACHINE, where a link's target can be named.
    static OwnedKey Machine() {
        OwnedKey key;
        EXPECT_EQ(kErrorSuccess,
                  RegCreateKeyExW(RootKey(Root::LocalMachine), u"SOFTWARE\\VentrixTests", 0, kAll,
                                  key.Receive(), nullptr));
        return key;
    }

    static OwnedKey Create(KeyHandle parent, const std::u16string& name,
                           std::uint32_t options = 0) {
        OwnedKey key;
        Status status =
            RegCreateKeyExW(parent, name.c_str(), options, kAll, key.Receive(), nullptr);
        EXPECT_EQ(kErrorSuccess, status) << "creating a key";
        if (status != kErrorSuccess) {
            key.Release();
        }
        return key;
    }

    static Status Open(KeyHandle parent, const std::u16string& name, std::uint32_t options,
                       OwnedKey& key) {
        Status status = RegOpenKeyExW(parent, name.c_str(), options, kAll, key.Receive());
        if (status != kErrorSuccess) {
            EXPECT_EQ(nullptr, key.Release()) << "a failed open hands back no key";
        }
        return status;
    }

    // Stores the bytes exactly: two units that are not zero follow them, so the platform never
    // adds a zero of its own.
    static Status SetExactly(KeyHandle key, const std::u16string& name, std::uint32_t type,
                             const std::string& bytes) {
        std::string padded = bytes + "\x01\x01"s;
        return RegSetValueExW(key, name.c_str(), type,
                              reinterpret_cast<const unsigned char*>(padded.data()),
                              static_cast<std::uint32_t>(bytes.size()));
    }

    struct Value {
        std::u16string name;
        std::uint32_t type = 0;
        std::string bytes;
        bool operator==(const Value& other) const {
            return name == other.name && type == other.type && bytes == other.bytes;
        }
    };
    static std::vector<Value> Values(KeyHandle key) {
        std::vector<Value> values;
        for (std::uint32_t index = 0;; ++index) {
            char16_t name[16384];
            std::uint32_t nameChars = 16384;
            std::uint32_t type = 0;
            std::uint32_t size = 0;
            if (RegEnumValueW(key, index, name, &nameChars, &type, nullptr, &size) !=
                kErrorSuccess) {
                break;
            }
            // Room for a zero unit that the platform may write after a string.
            std::string bytes(size + 2, '\x7f');
            nameChars = 16384;
            EXPECT_EQ(kErrorSuccess,
                      RegEnumValueW(key, index, name, &nameChars, &type,
                                    reinterpret_cast<unsigned char*>(bytes.data()), &size));
            values.push_back(Value{std::u16string(name, nameChars), type, bytes.substr(0, size)});
        }
        // Windows hands values out in the order they were set, Wine sorted by name.
        std::sort(values.begin(), values.end(),
                  [](const Value& a, const Value& b) { return a.name < b.name; });
        return values;
    }
    static std::vector<std::u16string> Subkeys(KeyHandle key) {
        std::vector<std::u16string> names;
        for (std::uint32_t index = 0;; ++index) {
            char16_t name[256];
            std::uint32_t nameChars = 256;
            if (RegEnumKeyExW(key, index, name, &nameChars) != kErrorSuccess) {
                break;
            }
            names.emplace_back(name, nameChars);
        }
        return names;
    }
    static KeyInfo Info(KeyHandle key) {
        KeyInfo info;
        EXPECT_EQ(kErrorSuccess, RegQueryInfoKeyW(key, &info));
        return info;
    }
    // The full name of a key of the machine's scratch key, as a link's value holds it.
    static std::string LinkValue(const std::u16string& name) {
        std::u16string path = u"\\REGISTRY\\MACHINE\\SOFTWARE\\VentrixTests\\" + name;
        return std::string(reinterpret_cast<const char*>(path.data()), 2 * path.size());
    }
    // Makes `name` below `parent` a link to `target` of the machine's scratch key.
    static OwnedKey MakeLink(KeyHandle parent, const std::u16string& name,
                             const std::u16string& target) {
        OwnedKey link = Create(parent, name, kRegOptionCreateLink);
        EXPECT_EQ(kErrorSuccess,
                  SetExactly(link.Get(), u"SymbolicLinkValue", kRegLink, LinkValue(target)));
        return link;
    }
    // Deletes a link as a link: the scratch key's own clean-up would follow it.
    static void DropLink(KeyHandle parent, const std::u16string& name) {
        OwnedKey link;
        if (RegOpenKeyExW(parent, name.c_str(), kRegOptionOpenLink, kAll | kDelete,
                          link.Receive()) == kErrorSuccess) {
            EXPECT_EQ(kErrorSuccess, NtDeleteKey(link.Get()));
        } else {
            link.Release();
        }
    }
};

TEST_F(WideRegistry, NamesAndDataComeBackExactlyWhateverTheCodePage) {
    OwnedKey base = Machine();
    const std::vector<std::u16string> keys = {kKorean, kMixed, kLoneSurrogate, u"Menü"};
    for (const std::u16string& name : keys) {
        Create(base.Get(), name);
    }
    std::vector<std::u16string> listed = Subkeys(base.Get());
    std::sort(listed.begin(), listed.end());
    std::vector<std::u16string> expected = keys;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, listed);

    OwnedKey key = Create(base.Get(), kMixed);
    const std::vector<Value> values = {
        {u"", kRegSz, "a\0b\0\0\0"s},
        {kKorean, kRegSz, "\x6C\xC5\x30\xAE\0\0"s},
        {u"odd length", kRegSz, "a\0b\0c"s},
        {u"one byte", kRegSz, "c"s},
        {u"no zero", kRegSz, "a\0b\0"s},
        {kLoneSurrogate, kRegExpandSz, "\x00\xD8%\0"s},
        {u"list", kRegMultiSz, "x\0\0\0y\0\0\0\0\0"s},
        {u"bytes", kRegBinary, "\0\x01\0\xFF\0"s},
        {u"empty", kRegBinary, ""s},
        {u"a type of its own", 0x12345u, "\xDE\xAD"s},
        {u"dword", kRegDword, "\x2A\0\0\x80"s},
    };
    for (const Value& value : values) {
        ASSERT_EQ(kErrorSuccess, SetExactly(key.Get(), value.name, value.type, value.bytes));
    }
    std::vector<Value> sorted = values;
    std::sort(sorted.begin(), sorted.end(),
              [](const Value& a, const Value& b) { return a.name < b.name; });
    EXPECT_EQ(sorted, Values(key.Get()));
    for (const Value& value : values) {
        std::uint32_t type = 0;
        std::uint32_t size = 0;
        ASSERT_EQ(kErrorSuccess,
                  RegQueryValueExW(key.Get(), value.name.c_str(), &type, nullptr, &size));
        std::string bytes(size + 2, '\0');
        EXPECT_EQ(kErrorSuccess,
                  RegQueryValueExW(key.Get(), value.name.c_str(), &type,
                                   reinterpret_cast<unsigned char*>(bytes.data()), &size));
        EXPECT_EQ(value.bytes, bytes.substr(0, size));
        EXPECT_EQ(value.type, type);
    }
    EXPECT_EQ(kErrorSuccess, RegDeleteValueW(key.Get(), kKorean.c_str()));
    EXPECT_EQ(kErrorFileNotFound, RegDeleteValueW(key.Get(), kKorean.c_str()));
}

// Like the 8-bit write, the wide one adds a zero to a string that leaves it out when the unit
// after the data is zero; a unit that is not zero there keeps the data as given.
TEST_F(WideRegistry, AStringWithoutItsZeroGetsOneOnlyWhenAZeroFollows) {
    OwnedKey key = Create(Machine().Get(), u"Strings");
    struct Case {
        const char* label;
        std::string memory;
        std::uint32_t given;
        std::uint32_t stored;
    };
    for (const Case& c : {
             Case{"a zero after it", "a\0b\0\0\0"s, 4, 6},
             Case{"no zero after it", "a\0b\0c\0"s, 4, 4},
             Case{"odd, no zero after it", "a\0b\0c\x01"s, 5, 5},
             Case{"with its zero", "a\0\0\0"s, 4, 4},
         }) {
        std::u16string name(c.label, c.label + std::char_traits<char>::length(c.label));
        ASSERT_EQ(kErrorSuccess,
                  RegSetValueExW(key.Get(), name.c_str(), kRegSz,
                                 reinterpret_cast<const unsigned char*>(c.memory.data()), c.given));
        std::uint32_t size = 0;
        ASSERT_EQ(kErrorSuccess,
                  RegQueryValueExW(key.Get(), name.c_str(), nullptr, nullptr, &size));
        EXPECT_EQ(c.stored, size) << c.label;
    }
}

// A read hands out the bytes stored and counts no more. Where the buffer has room, a string
// that does not end in a zero unit gets one after it, as Wine writes it: a reader keeps that
// room and takes the bytes counted.
TEST_F(WideRegistry, AReadCountsTheStoredBytesOnly) {
    OwnedKey key = Create(Machine().Get(), u"Reads");
    struct Case {
        const char16_t* name;
        std::uint32_t type;
        std::string bytes;
        std::string after;  // the two bytes after the data in a roomy buffer
    };
    for (const Case& c : {
             Case{u"no zero", kRegSz, "a\0b\0"s, "\0\0"s},
             Case{u"odd", kRegSz, "a\0b\0c"s, "\0\0"s},
             Case{u"with its zero", kRegSz, "a\0\0\0"s, "\x7f\x7f"},
             Case{u"binary", kRegBinary, "ab"s, "\x7f\x7f"},
         }) {
        ASSERT_EQ(kErrorSuccess, SetExactly(key.Get(), c.name, c.type, c.bytes));
        std::string buffer(c.bytes.size() + 4, '\x7f');
        std::uint32_t size = static_cast<std::uint32_t>(buffer.size());
        ASSERT_EQ(kErrorSuccess,
                  RegQueryValueExW(key.Get(), c.name, nullptr,
                                   reinterpret_cast<unsigned char*>(buffer.data()), &size));
        EXPECT_EQ(c.bytes, buffer.substr(0, size));
        EXPECT_EQ(c.after, buffer.substr(size, 2));
    }
}

TEST_F(WideRegistry, BuffersTooSmallForANameGiveMoreData) {
    OwnedKey base = Machine();
    OwnedKey key = Create(base.Get(), u"Twelve chars");
    ASSERT_EQ(kErrorSuccess, SetExactly(key.Get(), u"Value name", kRegSz, "x\0"s));
    char16_t name[12];
    std::uint32_t chars = 12;  // no room for the zero
    EXPECT_EQ(kErrorMoreData, RegEnumKeyExW(base.Get(), 0, name, &chars));
    chars = 13;
    char16_t roomy[13];
    EXPECT_EQ(kErrorSuccess, RegEnumKeyExW(base.Get(), 0, roomy, &chars));
    EXPECT_EQ(12u, chars);
    EXPECT_EQ(kErrorNoMoreItems, RegEnumKeyExW(base.Get(), 1, roomy, &chars));
    chars = 10;
    EXPECT_EQ(kErrorMoreData, RegEnumValueW(key.Get(), 0, name, &chars, nullptr, nullptr, nullptr));
    unsigned char data[1];
    std::uint32_t size = 1;
    chars = 12;
    EXPECT_EQ(kErrorMoreData, RegEnumValueW(key.Get(), 0, name, &chars, nullptr, data, &size));
    EXPECT_EQ(2u, size) << "the size needed";
}

// A key's last-write time moves on when the key itself changes: a value set or deleted, a
// subkey made or deleted. A change further down leaves it alone.
TEST_F(WideRegistry, TheLastWriteTimeTellsEachChangeOfTheKeyItself) {
    OwnedKey base = Machine();
    OwnedKey key = Create(base.Get(), u"Stamped");
    OwnedKey child = Create(key.Get(), u"Child");
    KeyInfo info = Info(key.Get());
    EXPECT_EQ(1u, info.subKeys);
    EXPECT_EQ(5u, info.maxSubKeyChars);
    EXPECT_EQ(0u, info.values);
    struct Change {
        const char* label;
        std::function<void()> make;
        bool moves;
    };
    for (const Change& c : {
             Change{"a value set",
                    [&] { SetExactly(key.Get(), u"Longest name", kRegBinary, "abc"); }, true},
             Change{"a value of a subkey set",
                    [&] { SetExactly(child.Get(), u"v", kRegBinary, "x"); }, false},
             Change{"a subkey made", [&] { Create(key.Get(), u"Second"); }, true},
             Change{"a subkey deleted",
                    [&] {
                        OwnedKey second;
                        ASSERT_EQ(kErrorSuccess, RegOpenKeyExW(key.Get(), u"Second", 0,
                                                               kAll | kDelete, second.Receive()));
                        EXPECT_EQ(kErrorSuccess, NtDeleteKey(second.Get()));
                    },
                    true},
             Change{"a value deleted", [&] { RegDeleteValueW(key.Get(), u"Longest name"); }, true},
         }) {
        std::uint64_t before = Info(key.Get()).lastWriteTime;
        // The platform keeps the time in ticks of the system clock (15.6 ms on Windows): one
        // passes first. The stand-in's clock moves on with each change.
        for (std::uint64_t now = GetSystemTimeAsFileTime();
             !sandbox::OnHostStandIn() && GetSystemTimeAsFileTime() < now + 160000;) {
        }
        c.make();
        EXPECT_EQ(c.moves, Info(key.Get()).lastWriteTime != before) << c.label;
        EXPECT_NE(0u, before) << c.label;
    }
    ASSERT_EQ(kErrorSuccess, SetExactly(key.Get(), u"Longest name", kRegBinary, "abc"));
    info = Info(key.Get());
    EXPECT_EQ(1u, info.values);
    EXPECT_EQ(12u, info.maxValueNameChars);
    EXPECT_EQ(3u, info.maxValueBytes);
}

// A link key reaches its target through every open and every path, unless opened as a link;
// a deletion by name follows it and takes the target, while NtDeleteKey of the link opened as
// one takes the link alone.
TEST_F(WideRegistry, ALinkIsFollowedUnlessOpenedAsOne) {
    OwnedKey base = Machine();
    OwnedKey target = Create(base.Get(), u"Target");
    Create(target.Get(), u"Inner");
    ASSERT_EQ(kErrorSuccess, SetExactly(target.Get(), u"precious", kRegBinary, "x"));
    MakeLink(base.Get(), u"Link", u"Target");

    OwnedKey followed;
    ASSERT_EQ(kErrorSuccess, Open(base.Get(), u"Link", 0, followed));
    EXPECT_EQ(1u, Info(followed.Get()).subKeys);
    EXPECT_EQ((std::vector<Value>{{u"precious", kRegBinary, "x"}}), Values(followed.Get()));
    OwnedKey through;
    EXPECT_EQ(kErrorSuccess, Open(base.Get(), u"Link\\Inner", 0, through));
    EXPECT_EQ(kErrorSuccess, Open(base.Get(), u"Link\\Inner", kRegOptionOpenLink, through));

    OwnedKey itself;
    ASSERT_EQ(kErrorSuccess, Open(base.Get(), u"Link", kRegOptionOpenLink, itself));
    EXPECT_EQ(0u, Info(itself.Get()).subKeys);
    EXPECT_EQ((std::vector<Value>{{u"SymbolicLinkValue", kRegLink, LinkValue(u"Target")}}),
              Values(itself.Get()));
    EXPECT_EQ((std::vector<std::u16string>{u"Link", u"Target"}), Subkeys(base.Get()));

    OwnedKey again;
    EXPECT_EQ(kErrorAlreadyExists, RegCreateKeyExW(base.Get(), u"Link", kRegOptionCreateLink, kAll,
                                                   again.Receive(), nullptr));
    again.Release();
    EXPECT_EQ(kErrorAlreadyExists, RegCreateKeyExW(base.Get(), u"Target", kRegOptionCreateLink,
                                                   kAll, again.Receive(), nullptr));
    again.Release();
    std::uint32_t disposition = 0;
    ASSERT_EQ(kErrorSuccess,
              RegCreateKeyExW(base.Get(), u"Link", 0, kAll, again.Receive(), &disposition));
    EXPECT_EQ(kOpenedExistingKey, disposition);
    EXPECT_EQ(1u, Info(again.Get()).subKeys) << "a plain create opens the target";

    // Deleting by name opens the name: the target goes, the link stays.
    OwnedKey leaf = Create(base.Get(), u"Leaf");
    MakeLink(base.Get(), u"Link to leaf", u"Leaf");
    EXPECT_EQ(kErrorSuccess, RegDeleteKeyExA(base.Get(), "Link to leaf", kKeyWow6464Key));
    OwnedKey gone;
    EXPECT_EQ(kErrorFileNotFound, Open(base.Get(), u"Leaf", 0, gone));
    EXPECT_EQ(kErrorSuccess, Open(base.Get(), u"Link to leaf", kRegOptionOpenLink, gone));
    EXPECT_EQ(kErrorFileNotFound, Open(base.Get(), u"Link to leaf", 0, gone))
        << "a link to nothing opens nothing";
    DropLink(base.Get(), u"Link to leaf");

    // NtDeleteKey of the link opened as a link: the link goes, the target stays.
    OwnedKey link;
    ASSERT_EQ(kErrorSuccess, RegOpenKeyExW(base.Get(), u"Link", kRegOptionOpenLink, kAll | kDelete,
                                           link.Receive()));
    EXPECT_EQ(kErrorSuccess, NtDeleteKey(link.Get()));
    EXPECT_EQ((std::vector<std::u16string>{u"Target"}), Subkeys(base.Get()));
    EXPECT_EQ((std::vector<Value>{{u"precious", kRegBinary, "x"}}), Values(target.Get()));
}

TEST_F(WideRegistry, NtDeleteKeyNeedsDeleteAccessAndNoSubkeys) {
    OwnedKey base = Machine();
    Create(base.Get(), u"Parent\\Child");
    struct Case {
        const char16_t* name;
        std::uint32_t access;
        Status expected;
    };
    for (const Case& c : {
             Case{u"Parent", kAll | kDelete, kErrorAccessDenied},  // still has a subkey
             Case{u"Parent\\Child", kRead, kErrorAccessDenied},    // no right to delete
             Case{u"Parent\\Child", kRead | kDelete, kErrorSuccess},
             Case{u"Parent", kRead | kDelete, kErrorSuccess},
         }) {
        OwnedKey key;
        ASSERT_EQ(kErrorSuccess, RegOpenKeyExW(base.Get(), c.name, 0, c.access, key.Receive()));
        EXPECT_EQ(c.expected, NtDeleteKey(key.Get()));
        if (c.expected == kErrorSuccess) {
            std::uint32_t values = 0;
            EXPECT_EQ(kErrorKeyDeleted, RegQueryInfoKeyA(key.Get(), nullptr, &values));
        }
    }
    EXPECT_TRUE(Subkeys(base.Get()).empty());
}

// Key names match as CompareStringOrdinal matches them when it ignores case: unit by unit in
// upper case, never by a look-alike or a change of length.
TEST_F(WideRegistry, NamesMatchAsCompareStringOrdinalIgnoringCase) {
    OwnedKey base = Machine();
    struct Case {
        std::u16string created;
        std::u16string opened;
        bool same;
    };
    for (const Case& c : {
             Case{u"notepad", u"NotePad", true},
             Case{u"Ж", u"ж", true},
             Case{u"Ａ", u"ａ", true},
             Case{u"Ä", u"ä", true},
             Case{u"straße", u"STRASSE", false},
             Case{u"Bar", u"Bär", false},
             Case{u"x_y", u"x^y", false},
         }) {
        OwnedKey made = Create(base.Get(), c.created);
        OwnedKey opened;
        Status status = RegOpenKeyExW(base.Get(), c.opened.c_str(), 0, kRead, opened.Receive());
        if (status != kErrorSuccess) {
            opened.Release();
        }
        EXPECT_EQ(c.same, status == kErrorSuccess);
        int order = CompareStringOrdinal(c.created.data(), static_cast<int>(c.created.size()),
                                         c.opened.data(), static_cast<int>(c.opened.size()), true);
        EXPECT_EQ(c.same, order == kCstrEqual);
        EXPECT_EQ(kCstrEqual, CompareStringOrdinal(
                                  c.created.data(), static_cast<int>(c.created.size()),
                                  c.created.data(), static_cast<int>(c.created.size()), false));
    }
    EXPECT_EQ(kCstrLessThan, CompareStringOrdinal(u"a", 1, u"ab", 2, true));
    EXPECT_EQ(kCstrGreaterThan, CompareStringOrdinal(u"b", 1, u"A", 1, true));
    EXPECT_EQ(kCstrGreaterThan, CompareStringOrdinal(u"a", 1, u"A", 1, false));
}

// The system's deletion of a key tree takes a link inside it, or the key itself a link, as a
// link: the target stays whole wherever it lies.
TEST_F(WideRegistry, DeleteKeyTreeTakesALinkAsALinkAndNeverItsTarget) {
    OwnedKey base = Machine();
    OwnedKey target = Create(base.Get(), u"Target");
    Create(target.Get(), u"Inner");
    ASSERT_EQ(kErrorSuccess, SetExactly(target.Get(), u"precious", kRegBinary, "x"));
    OwnedKey entry = Create(base.Get(), u"Entry");
    Create(entry.Get(), u"command");
    MakeLink(entry.Get(), u"Link", u"Target");
    MakeLink(base.Get(), u"Entry link", u"Target");
    const std::string machine = sandbox::kMachine;
    EXPECT_TRUE(registry.DeleteKeyTree(machine + "\\Entry"));
    EXPECT_TRUE(registry.DeleteKeyTree(machine + "\\Entry link"));
    EXPECT_EQ((std::vector<std::u16string>{u"Target"}), Subkeys(base.Get()));
    EXPECT_EQ((std::vector<std::u16string>{u"Inner"}), Subkeys(target.Get()));
    EXPECT_EQ((std::vector<Value>{{u"precious", kRegBinary, "x"}}), Values(target.Get()));
}

}  // namespace
