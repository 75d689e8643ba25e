// RegistryAccess: listing, describing, reading and writing values.
#include <map>
#include <string>
#include <vector>

#include "common/Texts.h"
#include "support/Sandbox.h"

namespace {

using sandbox::kUser;
using namespace platform;
using namespace std::string_literals;

// Copies a string's bytes into Bytes, so literals built with an explicit length can carry interior
// zeros as binary data.
Bytes B(const std::string& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

class RegistryValues : public sandbox::RegistryCase {};

TEST_F(RegistryValues, WriteValueCreatesTheKeyAndStoresTheType) {
    const std::string key = std::string(kUser) + "\\New\\Key";
    // WriteValue creates the missing keys New and Key before storing the value.
    EXPECT_TRUE(registry.WriteValue(key, "raw", B(std::string("a\0b", 3)), kRegBinary));
    // The type starts at 99 so the test shows that ReadValue overwrites it.
    std::uint32_t type = 99;
    EXPECT_EQ(B(std::string("a\0b", 3)), registry.ReadValue(key, "raw", type));
    EXPECT_EQ(kRegBinary, type);
}

TEST_F(RegistryValues, ReadValueOfMissingValuesAndKeys) {
    sandbox::CreateKey(kUser);
    std::uint32_t type = 99;
    EXPECT_TRUE(registry.ReadValue(kUser, "missing", type).empty());
    // For a missing value, ReadValue returns empty data and sets type to kRegNone.
    EXPECT_EQ(kRegNone, type);
    EXPECT_TRUE(registry.ReadValue(std::string(kUser) + "\\Missing", "v", type).empty());
    // The typed readers give 0 or an empty text when the value is missing.
    EXPECT_EQ(0, registry.ReadDword(kUser, "missing"));
    EXPECT_EQ("", registry.ReadString(kUser, "missing"));
    EXPECT_EQ("", registry.ReadMultiString(kUser, "missing"));
}

TEST_F(RegistryValues, TypedRoundTrips) {
    // -1 survives the DWORD round trip as a signed value.
    EXPECT_TRUE(registry.WriteDword(kUser, "minus", -1));
    EXPECT_TRUE(registry.WriteDword(kUser, "bits", 0x12345678));
    EXPECT_TRUE(registry.WriteBinary(kUser, "bin", B(std::string("\0\xFF\0", 3))));
    EXPECT_TRUE(registry.WriteString(kUser, "text", "快捷 \"C:\\a b\\x.exe\""));
    EXPECT_TRUE(registry.WriteExpandString(kUser, "expand", "%SystemRoot%\\x"));
    EXPECT_EQ(-1, registry.ReadDword(kUser, "minus"));
    EXPECT_EQ(0x12345678, registry.ReadDword(kUser, "bits"));
    EXPECT_EQ(B(std::string("\0\xFF\0", 3)), registry.ReadBinary(kUser, "bin"));
    EXPECT_EQ("快捷 \"C:\\a b\\x.exe\"", registry.ReadString(kUser, "text"));
    EXPECT_EQ("%SystemRoot%\\x", registry.ReadExpandString(kUser, "expand"));
    // 0x12345678 is stored little-endian as 78 56 34 12.
    EXPECT_EQ((sandbox::RawValue{kRegDword, std::string("\x78\x56\x34\x12", 4)}.bytes),
              sandbox::QueryRaw(kUser, "bits")->bytes);
    EXPECT_EQ(kRegExpandSz, sandbox::QueryRaw(kUser, "expand")->type);
}

// Data shorter than four bytes is read as a little-endian number with zeroed high bytes:
// "\x34\x12" gives 0x1234, and "\x80" gives 0x80 with no sign extension.
TEST_F(RegistryValues, ReadDwordOfShortData) {
    sandbox::SetRaw(kUser, "two", kRegBinary, "\x34\x12");
    sandbox::SetRaw(kUser, "one", kRegBinary, "\x80");
    EXPECT_EQ(0x1234, registry.ReadDword(kUser, "two"));
    EXPECT_EQ(0x80, registry.ReadDword(kUser, "one"));
}

TEST_F(RegistryValues, MultiStringsReadBackAsWritten) {
    struct Case {
        std::string text;
        std::string stored;
    };
    // CRLF-separated lines become zero-terminated strings followed by one more zero. "" stores two
    // zeros, and a trailing CRLF adds an empty final string ("a\0\0\0"). A lone CR or LF stays
    // literal inside a line. ReadMultiString reverses the mapping, so each text reads back
    // unchanged.
    for (const Case& c : {
             Case{"", std::string("\0\0", 2)},
             Case{"a", std::string("a\0\0", 3)},
             Case{"a\r\nb", std::string("a\0b\0\0", 5)},
             Case{"a\r\n\r\nb", std::string("a\0\0b\0\0", 6)},
             Case{"a\r\n", std::string("a\0\0\0", 4)},
             Case{"快\r\n捷", "快\0捷\0\0"s},
             Case{"lone\rcr\nlf", std::string("lone\rcr\nlf\0\0", 12)},
         }) {
        ASSERT_TRUE(registry.WriteMultiString(kUser, "multi", c.text));
        std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(kUser, "multi");
        ASSERT_TRUE(raw);
        EXPECT_EQ(kRegMultiSz, raw->type);
        EXPECT_EQ(c.stored, raw->bytes) << c.text;
        EXPECT_EQ(c.text, registry.ReadMultiString(kUser, "multi"));
    }
}

TEST_F(RegistryValues, WriteStringLeavesOutTheZeroButTheStoredStringEndsInOne) {
    ASSERT_TRUE(registry.WriteString(kUser, "s", "hello"));
    // The stored bytes end in the zero that WriteString appends.
    EXPECT_EQ(std::string("hello\0", 6), sandbox::QueryRaw(kUser, "s")->bytes);
}

TEST_F(RegistryValues, EnumValuesOfMissingAndEmptyKeys) {
    std::vector<std::string> names{"stale"};
    std::vector<Bytes> data{Bytes{1}};
    std::vector<std::uint32_t> types{1};
    // EnumValues clears all three lists first, so stale entries vanish even when the key is
    // missing and it returns -1.
    EXPECT_EQ(-1, registry.EnumValues(std::string(kUser) + "\\Missing", names, data, types));
    EXPECT_TRUE(names.empty() && data.empty() && types.empty());
    sandbox::CreateKey(kUser);
    names.push_back("stale");
    // An existing key with no values returns 0 and leaves the lists empty.
    EXPECT_EQ(0, registry.EnumValues(kUser, names, data, types));
    EXPECT_TRUE(names.empty() && data.empty() && types.empty());
}

TEST_F(RegistryValues, EnumValuesGivesParallelListsWithAnExtraZero) {
    sandbox::SetText(kUser, "", "default");
    sandbox::SetRaw(kUser, "dword", kRegDword, std::string("\x01\0\0\0", 4));
    sandbox::SetRaw(kUser, "bin", kRegBinary, "");
    std::vector<std::string> names;
    std::vector<Bytes> data;
    std::vector<std::uint32_t> types;
    // The three lists run in parallel by index. Their order is not assumed, so the loop below keys
    // them by name.
    ASSERT_EQ(3, registry.EnumValues(kUser, names, data, types));
    ASSERT_EQ(3u, data.size());
    ASSERT_EQ(3u, types.size());
    std::map<std::string, std::pair<Bytes, std::uint32_t>> byName;
    for (std::size_t i = 0; i < names.size(); ++i) {
        byName[names[i]] = {data[i], types[i]};
    }
    // Each data entry gets one zero beyond the stored bytes: "default\0" becomes nine bytes, the
    // four-byte DWORD becomes five, and empty binary data becomes a single zero.
    EXPECT_EQ(std::make_pair(B(std::string("default\0\0", 9)), kRegSz), byName[""]);
    EXPECT_EQ(std::make_pair(B(std::string("\x01\0\0\0\0", 5)), kRegDword), byName["dword"]);
    EXPECT_EQ(std::make_pair(B(std::string("\0", 1)), kRegBinary), byName["bin"]);
}

TEST_F(RegistryValues, DescribeValueType) {
    const std::string typed = std::string(kUser) + "\\Typed";
    sandbox::SetRaw(typed, "none", kRegNone, "x");
    sandbox::SetText(typed, "sz", "x");
    sandbox::SetRaw(typed, "expand", kRegExpandSz, std::string("x\0", 2));
    sandbox::SetRaw(typed, "bin", kRegBinary, "x");
    sandbox::SetRaw(typed, "dword", kRegDword, std::string("\0\0\0\0", 4));
    sandbox::SetRaw(typed, "multi", kRegMultiSz, std::string("x\0\0", 3));
    // Type 11 is stored raw; it has no label.
    sandbox::SetRaw(typed, "qword", 11, std::string(8, '\0'));
    sandbox::CreateKey(std::string(kUser) + "\\Empty");
    struct Case {
        std::string key;
        std::string value;
        std::string expected;
    };
    using namespace texts;
    // A label is followed by the type's number, and only types 0, 1, 2, 3, 4 and 7 have labels. In
    // an existing key, an absent value or a name differing only in case gives "". In an empty or
    // missing key, the None label with "0" comes back instead.
    for (const Case& c : {
             Case{typed, "none", std::string(kTypeLabelNone) + "0"},
             Case{typed, "sz", std::string(kTypeLabelString) + "1"},
             Case{typed, "expand", std::string(kTypeLabelExpandString) + "2"},
             Case{typed, "bin", std::string(kTypeLabelBinary) + "3"},
             Case{typed, "dword", std::string(kTypeLabelDword) + "4"},
             Case{typed, "multi", std::string(kTypeLabelMultiString) + "7"},
             Case{typed, "qword", ""},  // a type without a label
             Case{typed, "SZ", ""},     // names match exactly, letter case included
             Case{typed, "absent", ""},
             Case{std::string(kUser) + "\\Empty", "sz", std::string(kTypeLabelNone) + "0"},
             Case{std::string(kUser) + "\\Missing", "sz", std::string(kTypeLabelNone) + "0"},
         }) {
        EXPECT_EQ(c.expected, registry.DescribeValueType(c.key, c.value))
            << c.key << " " << c.value;
    }
}

TEST_F(RegistryValues, KeyOrValueExists) {
    sandbox::SetText(kUser, "short", "x");
    // A 300-character value must be found as well as a short one.
    sandbox::SetText(kUser, "long", std::string(300, 'l'));
    EXPECT_TRUE(registry.KeyOrValueExists(kUser));
    EXPECT_TRUE(registry.KeyOrValueExists(kUser, "short"));
    EXPECT_TRUE(registry.KeyOrValueExists(kUser, "long"));
    EXPECT_FALSE(registry.KeyOrValueExists(kUser, "absent"));
    EXPECT_FALSE(registry.KeyOrValueExists(std::string(kUser) + "\\Missing"));
    EXPECT_FALSE(registry.KeyOrValueExists(std::string(kUser) + "\\Missing", "short"));
}

TEST_F(RegistryValues, FlushKey) {
    sandbox::CreateKey(kUser);
    EXPECT_TRUE(registry.FlushKey(kUser));
    // FlushKey fails on a key that does not exist.
    EXPECT_FALSE(registry.FlushKey(std::string(kUser) + "\\Missing"));
}

TEST_F(RegistryValues, WriteValueUnderRootCodes) {
    const std::string sub = std::string(sandbox::kUserSub) + "\\Rooted";
    // With no type given, the data is stored as a string, and a terminating zero is appended
    // ("text" becomes five bytes).
    EXPECT_TRUE(registry.WriteValueUnderRoot(3, sub, "v", B("text")));
    std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(std::string(kUser) + "\\Rooted", "v");
    ASSERT_TRUE(raw);
    EXPECT_EQ(kRegSz, raw->type);
    EXPECT_EQ(std::string("text\0", 5), raw->bytes);
    EXPECT_TRUE(
        registry.WriteValueUnderRoot(4, sandbox::kMachineSub, "d", B("\x05\0\0\0"), kRegDword));
    EXPECT_EQ(5, registry.ReadDword(sandbox::kMachine, "d"));
    // Unlike WriteRegistryValue, which falls back to the current user, WriteValueUnderRoot rejects
    // codes outside its roots, and the check after the loop shows nothing was written.
    for (int code : {0, 6, -1}) {
        EXPECT_FALSE(registry.WriteValueUnderRoot(code, sub, "bad", B("x"))) << code;
    }
    EXPECT_FALSE(registry.KeyOrValueExists(std::string(kUser) + "\\Rooted", "bad"));
}

}  // namespace
