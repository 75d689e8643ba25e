// Backslash search and the key and value path texts built on it.
#include <gtest/gtest.h>

#include <codecvt>
#include <locale>
#include <string>
#include <vector>

#include "common/Text.h"
#include "common/Texts.h"
#include "platform/CodePage.h"
#include "registry/Paths.h"

namespace {

constexpr std::size_t npos = std::string::npos;

TEST(BackslashSearch, StepsOverWholeCharacters) {
    struct Case {
        std::string path;
        std::size_t first;
        std::size_t last;
    };
    // "乗" is 0x81 0x5C in code page 936: its second byte looks like a backslash. In UTF-8 it
    // is three bytes, none of them ASCII.
    const std::size_t jo = std::string("乗").size();
    std::vector<Case> cases = {
        Case{"", npos, npos},
        Case{"abc", npos, npos},
        Case{"\\", 0, 0},
        Case{"a\\b\\c", 1, 3},
        Case{"乗", npos, npos},
        Case{"乗\\乗", jo, jo},
        Case{"a\\乗乗", 1, 1},
        // "中\" in UTF-8 is E4 B8 AD 5C: the backslash is one.
        Case{"中\\", std::string("中").size(), std::string("中").size()},
    };
    if (text::ActiveCodePage() == platform::kCodePageUtf8) {
        // Bytes that start no character stand alone: a backslash after them is one.
        cases.push_back(Case{"ab\xE4\xB8", npos, npos});
        cases.push_back(Case{"a\\\xB1\\", 1, 3});
        cases.push_back(Case{"\xE4\\\xAD", 1, 1});
    } else {
        cases.push_back(Case{"ab\xB1", npos, npos});  // a lone lead byte at the end
        cases.push_back(Case{"a\\\xB1\\", 1, 1});     // a lead byte takes the backslash after it
        cases.push_back(Case{"\x80\\x", 1, 1});       // the euro sign stands alone
    }
    for (const Case& c : cases) {
        EXPECT_EQ(c.first, text::FirstBackslash(c.path)) << c.path;
        EXPECT_EQ(c.last, text::LastBackslash(c.path)) << c.path;
    }
}

TEST(NoCaseCompare, FoldsAsciiLettersOnly) {
    EXPECT_TRUE(text::EqualNoCase("hkey_current_config", "HKEY_CURRENT_CONFIG"));
    EXPECT_FALSE(text::EqualNoCase("HKEY_CURRENT_CONFIGX", "HKEY_CURRENT_CONFIG"));
    EXPECT_TRUE(text::EqualNoCase("快A", "快a"));
    EXPECT_FALSE(text::EqualNoCase("快", "捷"));
    EXPECT_FALSE(text::EqualNoCase("Ж", "ж"));
    // In code page 936 a byte of 0x80 or above takes the next byte along, which then compares
    // exactly; in UTF-8 such a byte starts no character, and the letter after it is one.
    bool utf8 = text::ActiveCodePage() == platform::kCodePageUtf8;
    EXPECT_EQ(utf8, text::EqualNoCase("\xC1"
                                      "A",
                                      "\xC1"
                                      "a"));
}

TEST(CharacterCut, NeverSplitsACharacter) {
    const std::string word = "长";
    const std::string text = "ab" + word + word;
    EXPECT_EQ("ab" + word, text::CutAtCharacter(text, 2 + word.size() + word.size() - 1));
    EXPECT_EQ("ab", text::CutAtCharacter(text, 2 + word.size() - 1));
    EXPECT_EQ(text, text::CutAtCharacter(text, text.size()));
    EXPECT_EQ("", text::CutAtCharacter(word, word.size() - 1));
}

TEST(KeyPathText, RootNames) {
    struct Case {
        std::string path;
        bool recognised;
        platform::Root root;
        std::string subKey;
    };
    using platform::Root;
    for (const Case& c : {
             Case{"HKEY_CLASSES_ROOT\\x", true, Root::ClassesRoot, "x"},
             Case{"HKEY_CURRENT_USER\\a\\b\\", true, Root::CurrentUser, "a\\b\\"},
             Case{"HKEY_LOCAL_MACHINE\\", true, Root::LocalMachine, ""},
             Case{"HKEY_USERS\\.DEFAULT", true, Root::Users, ".DEFAULT"},
             Case{"HKEY_CURRENT_CONFIG\\x", true, Root::CurrentConfig, "x"},
             Case{"hkey_current_config\\x", true, Root::CurrentConfig, "x"},
             Case{"hkey_users\\x", false, Root::Users, ""},
             Case{"HKEY_Local_Machine\\x", false, Root::LocalMachine, ""},
             Case{"HKEY_LOCAL_MACHINE", false, Root::LocalMachine, ""},
             Case{"", false, Root::LocalMachine, ""},
             Case{"\\SOFTWARE", false, Root::LocalMachine, ""},
             Case{"HKEY_FOO\\x", false, Root::LocalMachine, ""},
             Case{"HKEY_LOCAL_MACHINE\xB1\\x", false, Root::LocalMachine, ""},
         }) {
        std::optional<paths::KeyPath> split = paths::SplitKeyPath(c.path);
        ASSERT_EQ(c.recognised, split.has_value()) << c.path;
        if (split) {
            EXPECT_EQ(platform::RootKey(c.root), split->root) << c.path;
            EXPECT_EQ(c.subKey, split->subKey) << c.path;
        }
    }
}

TEST(ValuePathText, CutAtTheLastBackslash) {
    struct Case {
        std::string path;
        std::string key;
        std::string value;
    };
    for (const Case& c : {
             Case{"SOFTWARE\\Classes\\ShortCut\\Icon", "SOFTWARE\\Classes\\ShortCut", "Icon"},
             Case{"SOFTWARE\\Classes\\ShortCut\\", "SOFTWARE\\Classes\\ShortCut", ""},
             Case{"Name", "", "Name"},
             Case{"", "", ""},
             Case{"Key\\名乗", "Key", "名乗"},
             Case{"乗\\v", "乗", "v"},
         }) {
        paths::ValuePath split = paths::SplitValuePath(c.path);
        EXPECT_EQ(c.key, split.keyPath) << c.path;
        EXPECT_EQ(c.value, split.valueName) << c.path;
    }
}

TEST(RootCodes, FiveRootsAndNothingElse) {
    using platform::Root;
    EXPECT_EQ(Root::ClassesRoot, paths::RootForCode(1));
    EXPECT_EQ(Root::CurrentConfig, paths::RootForCode(2));
    EXPECT_EQ(Root::CurrentUser, paths::RootForCode(3));
    EXPECT_EQ(Root::LocalMachine, paths::RootForCode(4));
    EXPECT_EQ(Root::Users, paths::RootForCode(5));
    EXPECT_FALSE(paths::RootForCode(0));
    EXPECT_FALSE(paths::RootForCode(9));
}

}  // namespace

// Every shown text, in the active code page, is exactly what the platform makes of its UTF-8
// source: in code page 936 the compiler's table matches the platform's, and no text is cut.
TEST(ShownTexts, AreTheSourceInTheActiveCodePage) {
    struct Source {
        const char* encoded;
        std::string utf8;
    };
#define VENTRIX_TEXT_SOURCE(name, literal) \
    Source{texts::name, std::string(u8##literal, sizeof(u8##literal))},
    const Source sources[] = {VENTRIX_SHOWN_TEXTS(VENTRIX_TEXT_SOURCE)};
#undef VENTRIX_TEXT_SOURCE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> utf16;
#pragma GCC diagnostic pop
    for (const Source& source : sources) {
        // Each text up to its end; the open-file filter holds zeros of its own.
        std::u16string wide =
            utf16.from_bytes(source.utf8.data(), source.utf8.data() + source.utf8.size());
        auto length = static_cast<int>(wide.size());
        int size = platform::WideCharToMultiByte(wide.data(), length, nullptr, 0);
        std::string expected(static_cast<std::size_t>(size), '\0');
        platform::WideCharToMultiByte(wide.data(), length, expected.data(), size);
        EXPECT_EQ(expected, std::string(source.encoded, expected.size())) << source.utf8;
    }
}
