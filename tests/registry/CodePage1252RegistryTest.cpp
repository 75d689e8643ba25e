// The cases of a Western Windows before version 1903, whose ANSI code page is 1252: one byte a
// character, so a byte of 0x80 or above ("ü" is FC, "€" is 80) never takes the byte after it,
// not even a backslash. This program's literals are in code page 1252; it runs over the host
// stand-in in that code page, and under Wine with the English locale and no UTF-8 manifest.
#include <string>
#include <vector>

#include "common/Text.h"
#include "menu/MenuList.h"
#include "registry/RegistryValue.h"
#include "support/Sandbox.h"

namespace {

using sandbox::kUser;
using sandbox::kUserSub;

class CodePage1252Registry : public sandbox::RegistryCase {};

TEST_F(CodePage1252Registry, HighBytesStandAlone) {
    struct Case {
        std::string path;
        std::size_t first;
        std::size_t last;
    };
    for (const Case& c : {
             Case{"Menü\\Icon", 4, 4},
             Case{"ü\\command", 1, 1},
             Case{"C:\\Outils\\Café\\Ventrix.exe", 2, 14},
             Case{"€\\ƒ\\", 1, 3},
         }) {
        EXPECT_EQ(c.first, text::FirstBackslash(c.path)) << c.path;
        EXPECT_EQ(c.last, text::LastBackslash(c.path)) << c.path;
    }
    EXPECT_FALSE(IsEntryName("ü\\command"));
    EXPECT_TRUE(IsEntryName("Menü"));
    EXPECT_EQ("äÄx", text::LowerAscii("äÄX"));
}

TEST_F(CodePage1252Registry, NamesWithHighBytesAreKeysOfTheirOwn) {
    const std::string menu = std::string(kUser) + "\\Menü";
    EXPECT_EQ(1, WriteRegistryValue(3, std::string(kUserSub) + "\\Menü\\Icon",
                                    std::string("C:\\Café\\x.exe")));
    EXPECT_EQ(1, WriteRegistryValue(3, std::string(kUserSub) + "\\Menü\\command\\",
                                    std::string("\"C:\\Café\\x.exe\"")));
    // Nothing landed on the key above the entry.
    EXPECT_FALSE(sandbox::QueryRaw(kUser, "Menü\\Icon"));
    EXPECT_FALSE(sandbox::QueryRaw(kUser, "Menü\\"));
    std::vector<std::string> names;
    EXPECT_EQ(1, registry.EnumSubkeys(kUser, names));
    EXPECT_EQ(std::vector<std::string>{"Menü"}, names);
    EXPECT_EQ("C:\\Café\\x.exe", registry.ReadString(menu, "Icon"));
    EXPECT_EQ("\"C:\\Café\\x.exe\"", registry.ReadString(menu + "\\command", ""));
    // Letter case folds for the accented letters too.
    EXPECT_EQ("C:\\Café\\x.exe", registry.ReadString(std::string(kUser) + "\\MENÜ", "Icon"));

    EXPECT_TRUE(registry.DeleteKeyTree(menu));
    EXPECT_FALSE(sandbox::KeyExists(menu));
    EXPECT_TRUE(sandbox::KeyExists(kUser));
}

TEST_F(CodePage1252Registry, TheEuroSignIsOneCharacter) {
    const std::string key = std::string(kUser) + "\\€ Preis";
    EXPECT_TRUE(registry.WriteString(key, "€", "100 €"));
    EXPECT_EQ("100 €", registry.ReadString(key, "€"));
    std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(key, "€");
    ASSERT_TRUE(raw);
    EXPECT_EQ(std::string("100 \x80\0", 6), raw->bytes);
}

}  // namespace
