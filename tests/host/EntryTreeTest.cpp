// An entry's key tree read into memory and written back: the undo of a deletion, and the
// registry file the command line saves before it deletes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backup/BackupFile.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "host/RichEntry.h"
#include "menu/Delete.h"
#include "menu/EntryTree.h"
#include "platform/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "support/Sandbox.h"

namespace {

using namespace platform;
using namespace std::string_literals;
using rich::SeedRichEntry;
namespace host = platform::host;

const std::string kShell = texts::kShellKeyPath;
const std::string kCascadeShell = texts::kCascadeShellKeyPath;

std::string Text(const std::string& key, const std::string& value) {
    std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(key, value);
    return raw ? std::string(raw->bytes.c_str()) : std::string("<absent>");
}

class EntryTree : public ::testing::Test {
  protected:
    void SetUp() override { host::ResetPlatform(); }
    void TearDown() override { EXPECT_EQ(0u, host::OpenKeyHandleCount()) << "keys left open"; }
};

TEST_F(EntryTree, ADeletedEntryComesBackExactlyAtItsLevel) {
    for (Level level : {Level::First, Level::Second}) {
        host::ResetPlatform();
        const std::string shell = level == Level::First ? kShell : kCascadeShell;
        SeedRichEntry(shell + "\\Rich");
        sandbox::SetText(shell + "\\Other\\command", "", "y.exe");
        const std::map<std::string, std::string> before = host::ExactRegistrySnapshot();

        RegistryAccess registry;
        KeyTree tree;
        ASSERT_EQ(TreeRead::Read, ReadEntryTree(registry, level, "Rich", tree));
        ASSERT_TRUE(DeleteEntry(registry, "Rich", level).outcome.Done());
        ASSERT_FALSE(sandbox::KeyExists(shell + "\\Rich"));
        EXPECT_TRUE(RestoreEntryTree(registry, level, tree).Done());
        EXPECT_EQ(before, host::ExactRegistrySnapshot()) << "byte for byte, type for type";
    }
}

// The same round trip in each code page the program may run in: nothing of the tree passes
// through the ANSI code page, so what it cannot hold (Korean, symbols, a lone surrogate, two
// value names alike there) and what the 8-bit calls change (a string of odd length) come back
// exactly, compared through the stored UTF-16.
TEST_F(EntryTree, EveryNameAndByteComesBackWhateverTheCodePage) {
    for (std::uint32_t codePage : {kCodePage936, kCodePage1252, kCodePageUtf8}) {
        host::ResetPlatform();
        host::SetCodePage(codePage);
        text::UseActiveCodePage();
        SeedRichEntry(kCascadeShell + "\\Rich");
        const std::map<std::string, std::string> before = host::ExactRegistrySnapshot();
        RegistryAccess registry;
        KeyTree tree;
        EXPECT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::Second, "Rich", tree)) << codePage;
        EXPECT_TRUE(DeleteEntry(registry, "Rich", Level::Second).outcome.Done()) << codePage;
        EXPECT_TRUE(RestoreEntryTree(registry, Level::Second, tree).Done()) << codePage;
        EXPECT_EQ(before, host::ExactRegistrySnapshot()) << codePage;
    }
    host::SetCodePage(VENTRIX_TEST_CODE_PAGE);
    text::UseActiveCodePage();
}

// A registry link inside an entry (or the entry itself a link) is kept as a link: the read takes
// the link's own value, not its target; the deletion takes the link, not the target, wherever
// that lies; and Ctrl+Z makes the link again.
TEST_F(EntryTree, ALinkIsKeptAsALinkAndItsTargetIsNeverTouched) {
    const std::string elsewhere = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Elsewhere";
    struct Case {
        const char* label;
        std::string parent;  // where the link is made
        std::u16string link;
    };
    for (const Case& c : {
             Case{"a link below the entry", kShell + "\\Linked", u"shortcut"},
             Case{"the entry a link", kShell, u"Linked"},
         }) {
        host::ResetPlatform();
        sandbox::SetText(elsewhere, "Precious", "keep me");
        sandbox::SetText(elsewhere + "\\Inner", "More", "and me");
        if (c.parent != kShell) {
            sandbox::SetText(kShell + "\\Linked\\command", "", "x.exe");
        }
        sandbox::CreateLink(c.parent, c.link, elsewhere);
        const std::map<std::string, std::string> before = host::ExactRegistrySnapshot();

        RegistryAccess registry;
        KeyTree tree;
        ASSERT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::First, "Linked", tree)) << c.label;
        std::string file = RegistryFileBytes(kShell, tree);
        EXPECT_EQ(std::string::npos, file.find(sandbox::Utf16(u"Precious"))) << c.label;
        EXPECT_EQ(std::string::npos, file.find(sandbox::Utf16(u"Inner"))) << c.label;
        EXPECT_TRUE(DeleteEntry(registry, "Linked", Level::First).outcome.Done()) << c.label;
        EXPECT_FALSE(sandbox::KeyExists(kShell + "\\Linked")) << c.label;
        EXPECT_EQ("keep me", Text(elsewhere, "Precious")) << c.label;
        EXPECT_EQ("and me", Text(elsewhere + "\\Inner", "More")) << c.label;
        EXPECT_TRUE(RestoreEntryTree(registry, Level::First, tree).Done()) << c.label;
        EXPECT_EQ(before, host::ExactRegistrySnapshot()) << c.label << ": the link made again";
    }
}

// The tree is kept under the name the registry stores, whatever letter case it was asked for
// in: a restore makes that key, and the saved file names it.
TEST_F(EntryTree, TheTreeIsKeptUnderTheStoredName) {
    sandbox::SetText(kShell + "\\Notepad\\command", "", "notepad.exe");
    RegistryAccess registry;
    KeyTree tree;
    ASSERT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::First, "notepad", tree));
    std::string file = RegistryFileBytes(kShell, tree);
    EXPECT_NE(std::string::npos, file.find(sandbox::Utf16(u"\\Notepad]\r\n")));
    EXPECT_EQ(std::string::npos, file.find(sandbox::Utf16(u"\\notepad]")));
    ASSERT_TRUE(DeleteEntry(registry, "notepad", Level::First).outcome.Done());
    ASSERT_TRUE(RestoreEntryTree(registry, Level::First, tree).Done());
    std::vector<std::string> names;
    registry.EnumSubkeys(kShell, names);
    EXPECT_EQ(std::vector<std::string>{"Notepad"}, names);
}

// Text is escaped as the registry editor reads it, character by character: a character whose
// second byte in code page 936 is a backslash (誠 D5 5C) is no backslash.
TEST_F(EntryTree, TheSavedFileEscapesCharactersNotBytes) {
    sandbox::SetExact(kShell + "\\Sincere", u"MUIVerb", kRegSz, sandbox::Utf16(u"真誠\0"s));
    sandbox::SetExact(kShell + "\\Sincere", u"乗 \"q\" \\", kRegSz, sandbox::Utf16(u"x\0"s));
    RegistryAccess registry;
    KeyTree tree;
    ASSERT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::First, "Sincere", tree));
    std::string file = RegistryFileBytes(kShell, tree);
    EXPECT_NE(std::string::npos, file.find(sandbox::Utf16(u"\r\n\"MUIVerb\"=\"真誠\"\r\n")));
    EXPECT_NE(std::string::npos, file.find(sandbox::Utf16(u"\r\n\"乗 \\\"q\\\" \\\\\"=\"x\"\r\n")));
}

// A change that leaves the counts as they were (a value deleted and another set) is seen by the
// key's last-write time: the tree is not taken for read.
TEST_F(EntryTree, AChangeThatKeepsTheCountsIsSeen) {
    sandbox::SetText(kShell + "\\Changing", "a", "1");
    sandbox::SetText(kShell + "\\Changing\\sub", "x", "1");
    sandbox::CreateKey(kShell + "\\Changing\\sub\\leaf");
    // Each key's state is taken before and after it is read, the entry's first: the third time
    // is the leaf's, while its parent is being read.
    bool changed = false;
    auto change = [&changed] {
        if (!changed) {
            changed = true;
            RegistryAccess other;
            other.DeleteValue(kShell + "\\Changing\\sub", "x");
            other.WriteString(kShell + "\\Changing\\sub", "y", "2");
        }
    };
    host::BeforeCall("RegQueryInfoKeyA", 3, change);
    host::BeforeCall("RegQueryInfoKeyW", 3, change);
    RegistryAccess registry;
    KeyTree tree;
    EXPECT_EQ(TreeRead::Changed, ReadEntryTree(registry, Level::First, "Changing", tree));
    EXPECT_TRUE(changed);
}

// Names count against the budget as data does: a tree of long names and little data is too
// large for a small budget.
TEST_F(EntryTree, NamesCountAgainstTheBudget) {
    const std::u16string longName(2000, u'n');
    sandbox::SetExact(kShell + "\\Named", longName, kRegBinary, "x");
    sandbox::CreateSubkey(kShell + "\\Named", std::u16string(200, u'k'));
    RegistryAccess registry;
    KeyTree tree;
    TreeLimits small;
    small.dataBytes = 1000;
    EXPECT_EQ(TreeRead::TooLarge, ReadEntryTree(registry, Level::First, "Named", tree, small));
    small.dataBytes = 5000;
    EXPECT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::First, "Named", tree, small));
}

TEST_F(EntryTree, ARestoreNeverWritesOverWhatIsThere) {
    sandbox::SetText(kShell + "\\Back\\command", "", "old.exe");
    RegistryAccess registry;
    KeyTree tree;
    ASSERT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::First, "Back", tree));
    ASSERT_TRUE(DeleteEntry(registry, "Back", Level::First).outcome.Done());
    sandbox::SetText(kShell + "\\back\\command", "", "new.exe");  // the name again, any case
    const std::map<std::string, std::string> before = host::RegistrySnapshot();
    EXPECT_EQ(outcome::Kind::Exists, RestoreEntryTree(registry, Level::First, tree).kind);
    EXPECT_EQ(before, host::RegistrySnapshot());

    ASSERT_TRUE(DeleteEntry(registry, "back", Level::First).outcome.Done());
    host::SetElevated(false);
    EXPECT_EQ(outcome::Kind::AccessDenied, RestoreEntryTree(registry, Level::First, tree).kind);
}

TEST_F(EntryTree, ATreeTooLargeOrChangingIsNotTakenForRead) {
    SeedRichEntry(kShell + "\\Rich");
    RegistryAccess registry;
    KeyTree tree;
    TreeLimits fewKeys;
    fewKeys.keys = 4;  // the entry has five
    EXPECT_EQ(TreeRead::TooLarge, ReadEntryTree(registry, Level::First, "Rich", tree, fewKeys));
    TreeLimits littleData;
    littleData.dataBytes = 20;
    EXPECT_EQ(TreeRead::TooLarge, ReadEntryTree(registry, Level::First, "Rich", tree, littleData));
    // A subkey that comes while its parent is read. Each key's state is taken before and after
    // it is read, depth first: the fifth time is deepest's, while deeper is being read.
    bool added = false;
    auto add = [&added] {
        if (!added) {
            added = true;
            sandbox::CreateKey(kShell + "\\Rich\\deeper\\added");
        }
    };
    host::BeforeCall("RegQueryInfoKeyA", 5, add);
    host::BeforeCall("RegQueryInfoKeyW", 5, add);
    EXPECT_EQ(TreeRead::Changed, ReadEntryTree(registry, Level::First, "Rich", tree));
    EXPECT_TRUE(added);
    EXPECT_EQ(TreeRead::Failed, ReadEntryTree(registry, Level::First, "Missing", tree));
    EXPECT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::First, "Rich", tree));
}

TEST_F(EntryTree, ItsRegistryFileNamesOnlyKeysInTheMenu) {
    SeedRichEntry(kCascadeShell + "\\Rich");
    RegistryAccess registry;
    KeyTree tree;
    ASSERT_EQ(TreeRead::Read, ReadEntryTree(registry, Level::Second, "Rich", tree));
    std::string file = RegistryFileBytes(kCascadeShell, tree);
    EXPECT_TRUE(NamesOnlyKeysBelow(file, kShell));
    EXPECT_FALSE(NamesOnlyKeysBelow(file, kShell + "\\Elsewhere"));
}

}  // namespace
