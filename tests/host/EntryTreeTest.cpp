// An entry's key tree read into memory and written back: the undo of a deletion, and the
// registry file the command line saves before it deletes.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "backup/BackupFile.h"
#include "common/Texts.h"
#include "host/RichEntry.h"
#include "menu/Delete.h"
#include "menu/EntryTree.h"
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
        const std::map<std::string, std::string> before = host::RegistrySnapshot();

        RegistryAccess registry;
        KeyTree tree;
        ASSERT_EQ(TreeRead::Read, ReadEntryTree(registry, level, "Rich", tree));
        ASSERT_TRUE(DeleteEntry(registry, "Rich", level).outcome.Done());
        ASSERT_FALSE(sandbox::KeyExists(shell + "\\Rich"));
        EXPECT_TRUE(RestoreEntryTree(registry, level, tree).Done());
        EXPECT_EQ(before, host::RegistrySnapshot()) << "byte for byte, type for type";
    }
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
    fewKeys.keys = 3;  // the entry has four
    EXPECT_EQ(TreeRead::TooLarge, ReadEntryTree(registry, Level::First, "Rich", tree, fewKeys));
    TreeLimits littleData;
    littleData.dataBytes = 20;
    EXPECT_EQ(TreeRead::TooLarge, ReadEntryTree(registry, Level::First, "Rich", tree, littleData));
    // A subkey that goes while the tree is read: the listing ends early.
    host::FailCall("RegEnumKeyA", 1, kErrorNoMoreItems);
    EXPECT_EQ(TreeRead::Changed, ReadEntryTree(registry, Level::First, "Rich", tree));
    host::ClearFailures();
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
