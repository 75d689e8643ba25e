// The main window's keys over the entry list, driven as a user drives the program over the host
// stand-ins: Space switches an entry off and on (the list draws it grey), Delete deletes it at
// its own level, Ctrl+Z puts the last deletion back exactly, F5 refreshes; and the tooltip that
// tells what an entry runs.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Text.h"
#include "common/Texts.h"
#include "host/EntriesFixture.h"
#include "host/RichEntry.h"
#include "menu/MenuList.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "support/Sandbox.h"
#include "ui/MainWindow.h"

namespace {

using namespace platform;
using namespace entries;
using namespace std::string_literals;
namespace host = platform::host;
using Snapshot = std::map<std::string, std::string>;

class SwitchAndUndo : public Entries {
  protected:
    // The place of the listed item `name`: its first or its last one.
    static int IndexOf(const std::string& name, bool last = false) {
        Items items = Listed();
        int found = -1;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].first == name && (found < 0 || last)) {
                found = static_cast<int>(i);
            }
        }
        return found;
    }
    // Selects the listed item `name` as a click does; the list has the focus.
    static Step SelectName(const std::string& name, bool last = false) {
        return [name, last] { host::SelectItem(Main(), kEntryListId, IndexOf(name, last)); };
    }
    static Step Key(WParam key, bool ctrl = false) {
        return [key, ctrl] { host::PressKey(Main(), key, ctrl); };
    }
    static Step Paint() {
        return [] { host::PaintList(Main(), kEntryListId); };
    }
    static std::vector<host::DrawnItem> Drawn() { return host::DrawnItems(Main(), kEntryListId); }
    // A step that records the registry as it is then.
    static Step Record(Snapshot& snapshot) {
        return [&snapshot] { snapshot = host::RegistrySnapshot(); };
    }
    static bool Disabled(const std::string& key) {
        std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(key, "LegacyDisable");
        return raw && raw->type == kRegSz && raw->bytes == "\0"s;
    }
};

// Two first-level entries, the cascade and one entry inside it.
void SeedMenu() {
    sandbox::SetText(kShell + "\\Solo\\command", "", "\"x.exe\"");
    sandbox::SetText(kShell + "\\Solo", "Icon", "x.exe");
    sandbox::SetText(kShell + "\\Other\\command", "", "\"y.exe\"");
    sandbox::SetText(kCascade, "MUIVerb", "快捷");
    sandbox::SetText(kCascadeShell + "\\Inner\\command", "", "\"z.exe\"");
}

// When the list changed between two presses of Space (here the entry went away meanwhile, so the
// first press failed), the second must not switch off whatever now stands at the same place.
TEST_F(SwitchAndUndo, SpaceSelectsTheSameEntryAgainOrNothing) {
    SeedMenu();
    // Listed: Other, ShortCut, Solo, Inner. Other goes, and Solo would move to Other's place.
    Run({SelectName("Other"),
         [] { ASSERT_TRUE(RegistryAccess().DeleteKeyTree(kShell + "\\Other")); }, Key(kVkSpace),
         Key(kVkSpace)});
    EXPECT_FALSE(Disabled(kShell + "\\Solo"));
    EXPECT_FALSE(Disabled(kCascade));
    EXPECT_EQ(std::vector<std::string>{texts::kDisableFailed}, Messages());
}

// Installing a name the chosen level already holds asks first. Cancel writes nothing and leaves
// the name-choice window open for another name; OK replaces the entry, and Ctrl+Z puts the old
// one back in place of the new, exactly.
TEST_F(SwitchAndUndo, InstallingOverAnEntryAsksAndCanBeUndone) {
    for (bool replace : {false, true}) {
        host::ResetPlatform();
        SeedMenu();
        sandbox::SetText(kShell + "\\Solo", "MUIVerb", "独奏");
        Snapshot before = host::RegistrySnapshot();
        std::string newCommand;
        std::string newVerb;
        bool stillOpen = false;
        std::vector<Step> steps = {Drop({kApp}), Name("Solo"),
                                   [replace] { host::AnswerMessageBoxes({replace ? 1 : 2}); },
                                   Use(), [&] { stillOpen = NameWindow() != nullptr; }};
        if (replace) {
            steps.push_back([&] {
                newCommand = Text(kShell + "\\Solo\\command", "");
                newVerb = Text(kShell + "\\Solo", "MUIVerb");
                host::AnswerMessageBoxes({1});
            });
            steps.push_back(Key(kVkZ, true));
        } else {
            steps.push_back(Cancel());
        }
        Run(steps);
        ASSERT_LE(1u, Messages().size()) << replace;
        EXPECT_EQ(text::Format(texts::kReplaceQuestion, {"Solo"}), Messages()[0]) << replace;
        EXPECT_TRUE(replace || stillOpen) << "Cancel leaves the name-choice window open";
        EXPECT_EQ(before, host::RegistrySnapshot()) << replace << ": as it was";
        if (replace) {
            EXPECT_EQ("\"" + kApp + "\"", newCommand) << "replaced before the undo";
            EXPECT_EQ("<absent>", newVerb) << "the old entry's values went with it";
        }
    }
}

TEST_F(SwitchAndUndo, SpaceSwitchesTheSelectedEntryOffAndOnAtItsLevel) {
    struct Case {
        std::string name;
        std::string key;
    };
    for (const Case& c : {Case{"Solo", kShell + "\\Solo"}, Case{"ShortCut", kCascade},
                          Case{"Inner", kCascadeShell + "\\Inner"}}) {
        host::ResetPlatform();
        SeedMenu();
        Snapshot before;
        Snapshot off;
        bool wasOff = false;
        bool offAgain = false;
        std::vector<host::DrawnItem> drawnOff;
        std::vector<host::DrawnItem> drawnOn;
        int index = -1;
        Run({Record(before), SelectName(c.name), Key(kVkSpace),
             [&] {
                 off = host::RegistrySnapshot();
                 wasOff = Disabled(c.key);
                 // Another item selected, so that the switched one shows its own colours.
                 index = IndexOf(c.name);
                 host::SelectItem(Main(), kEntryListId, index == 0 ? 1 : 0);
                 host::PaintList(Main(), kEntryListId);
                 drawnOff = Drawn();
                 host::SelectItem(Main(), kEntryListId, index);
             },
             Key(kVkSpace), Paint(), [&] { drawnOn = Drawn(); }, Key(kVkSpace),
             [&] { offAgain = Disabled(c.key); }, Key(kVkSpace)});
        EXPECT_TRUE(offAgain) << c.key << ": the item stays selected for the next Space";
        EXPECT_TRUE(wasOff) << c.key;
        EXPECT_FALSE(Disabled(c.key)) << c.key;
        EXPECT_TRUE(Messages().empty()) << c.key;
        EXPECT_EQ(before, host::RegistrySnapshot()) << c.key << ": on again, nothing else touched";
        // Off, only LegacyDisable was added, on the entry's own key.
        Snapshot expectedOff = before;
        expectedOff.erase(c.key);
        off.erase(c.key);
        EXPECT_EQ(expectedOff, off) << c.key;

        ASSERT_EQ(4u, drawnOff.size()) << c.key;
        for (std::size_t i = 0; i < drawnOff.size(); ++i) {
            if (drawnOff[i].selected) {
                EXPECT_EQ(host::kHighlightTextColour, drawnOff[i].textColour) << c.key;
                EXPECT_EQ(host::kHighlightColour, drawnOff[i].background) << c.key;
                continue;
            }
            bool grey = static_cast<int>(i) == index;
            EXPECT_EQ(grey ? host::kGrayTextColour : 0x000000u, drawnOff[i].textColour)
                << c.key << " item " << i;
            EXPECT_EQ(0xFFFFFFu, drawnOff[i].background) << c.key << " item " << i;
        }
        ASSERT_LE(0, index) << c.key;
        EXPECT_EQ(c.name, drawnOff[static_cast<std::size_t>(index)].text);
        for (const host::DrawnItem& item : drawnOn) {
            EXPECT_NE(host::kGrayTextColour, item.textColour) << c.key << ": " << item.text;
        }
    }
}

TEST_F(SwitchAndUndo, ASwitchThatFailsIsToldAndChangesNothing) {
    sandbox::SetText(kShell + "\\Solo\\command", "", "\"x.exe\"");
    sandbox::SetText(kShell + "\\Off\\command", "", "\"y.exe\"");
    sandbox::SetRaw(kShell + "\\Off", "LegacyDisable", kRegSz, "\0"s);
    Snapshot before;
    Run({Paint(), Record(before), [] { host::SetElevated(false); }, SelectName("Solo"),
         Key(kVkSpace), SelectName("Off"), Key(kVkSpace)});
    EXPECT_EQ(before, host::RegistrySnapshot());
    ASSERT_EQ(2u, Boxes().size());
    EXPECT_EQ(texts::kDisableFailed, Boxes()[0].text);
    EXPECT_EQ(texts::kEnableFailed, Boxes()[1].text);
    EXPECT_EQ(kMbIconHand | kMbTaskModal, Boxes()[1].flags);
}

// Each tree deleted through the window and put back with Ctrl+Z: the whole registry is as it
// was, byte for byte and type for type.
TEST_F(SwitchAndUndo, CtrlZPutsTheLastDeletionBackExactly) {
    struct Case {
        const char* label;
        std::function<void()> seed;
        std::string name;
    };
    for (const Case& c : {
             Case{"first level", [] { SeedMenu(); }, "Solo"},
             Case{"second level", [] { SeedMenu(); }, "Inner"},
             Case{"the cascade with three entries",
                  [] {
                      SeedMenu();
                      sandbox::SetText(kCascadeShell + "\\Two\\command", "", "2.exe");
                      sandbox::SetText(kCascadeShell + "\\Three", "Icon", "3.exe");
                  },
                  "ShortCut"},
             Case{"every value type, first level", [] { rich::SeedRichEntry(kShell + "\\Rich"); },
                  "Rich"},
             Case{"every value type, second level",
                  [] { rich::SeedRichEntry(kCascadeShell + "\\Rich"); }, "Rich"},
         }) {
        host::ResetPlatform();
        c.seed();
        Snapshot before;
        bool gone = false;
        Items listedBefore;
        Items listedAfter;
        Run({[&] { before = host::ExactRegistrySnapshot(); }, [&] { listedBefore = Listed(); },
             DoubleClickItem(c.name), [&] { gone = host::ExactRegistrySnapshot() != before; },
             Key(kVkZ, true), [&] { listedAfter = Listed(); }});
        EXPECT_TRUE(gone) << c.label;
        EXPECT_EQ(before, host::ExactRegistrySnapshot()) << c.label;
        EXPECT_EQ(listedBefore, listedAfter) << c.label << ": the list refreshed";
        EXPECT_EQ((std::vector<std::string>{
                      texts::kDeleteQuestionPrefix + c.name + texts::kDeleteQuestionSuffix,
                      texts::kDeletedPrefix + c.name + texts::kDeletedSuffix,
                      texts::kUndoDonePrefix + c.name + texts::kUndoDoneSuffix}),
                  Messages())
            << c.label;
        ASSERT_EQ(3u, Boxes().size());
        EXPECT_EQ(kMbIconInformation | kMbTaskModal, Boxes()[2].flags) << c.label;
    }
}

TEST_F(SwitchAndUndo, DeletionsComeBackMostRecentFirstAndThenNothingIsShown) {
    SeedMenu();
    Snapshot before;
    Run({Record(before), DoubleClickItem("Solo"), DoubleClickItem("Inner"), Key(kVkZ, true),
         [&] {
             EXPECT_TRUE(sandbox::KeyExists(kCascadeShell + "\\Inner"));
             EXPECT_FALSE(sandbox::KeyExists(kShell + "\\Solo"));
         },
         Key(kVkZ, true), Key(kVkZ, true)});
    EXPECT_EQ(before, host::RegistrySnapshot());
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(6u, shown.size()) << "the third Ctrl+Z shows nothing";
    EXPECT_EQ(texts::kUndoDonePrefix + "Inner"s + texts::kUndoDoneSuffix, shown[4]);
    EXPECT_EQ(texts::kUndoDonePrefix + "Solo"s + texts::kUndoDoneSuffix, shown[5]);
}

// A name that is there again is not written over without a question: Cancel leaves the
// registry as it is and the deletion on the stack. A refused write is told as such, and the
// deletion stays too.
TEST_F(SwitchAndUndo, AnUndoAsksWhileTheNameExistsAndIsToldWhenAWriteFails) {
    SeedMenu();
    Snapshot before;
    Snapshot withNewOne;
    Run({Record(before), DoubleClickItem("Solo"),
         [] { sandbox::SetText(kShell + "\\solo\\command", "", "new.exe"); }, Record(withNewOne),
         [] { host::AnswerMessageBoxes({2}); }, Key(kVkZ, true),
         [&] { EXPECT_EQ(withNewOne, host::RegistrySnapshot()) << "nothing written"; },
         DoubleClickItem("solo"), [] { host::SetElevated(false); }, Key(kVkZ, true),
         [] { host::SetElevated(true); }, Key(kVkZ, true)});
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(7u, shown.size());
    EXPECT_EQ(text::Format(texts::kUndoMergeQuestion, {"Solo"}), shown[2]);
    EXPECT_EQ(kMbOkCancel | kMbIconQuestion | kMbTaskModal, Boxes()[2].flags);
    EXPECT_EQ(texts::kUndoFailedPrefix + "solo"s + texts::kUndoFailedSuffix, shown[5]);
    EXPECT_EQ(kMbIconHand | kMbTaskModal, Boxes()[5].flags);
    // The latest deletion ("solo") came back, the refused one stays below it on the stack.
    EXPECT_EQ(texts::kUndoDonePrefix + "solo"s + texts::kUndoDoneSuffix, shown[6]);
    EXPECT_EQ("new.exe", Text(kShell + "\\solo\\command", ""));
}

// The cascade deleted, then made again by a new second-level entry: Ctrl+Z asks to merge. OK
// puts every kept key and value back into the cascade there now (a value of other data takes the
// kept data) and keeps what only the new cascade has; until then nothing is written, and the
// older deletions stay reachable.
TEST_F(SwitchAndUndo, AnUndoWhoseNameIsThereAgainMergesIntoItWhenAsked) {
    SeedMenu();
    sandbox::SetText(kCascadeShell + "\\Two\\command", "", "2.exe");
    Snapshot before;
    Snapshot withNewCascade;
    Snapshot afterCancel;
    Run({Record(before), DoubleClickItem("Other"), DoubleClickItem("ShortCut"),
         [] {
             sandbox::SetText(kCascade, "MUIVerb", "新的");
             sandbox::SetText(kCascadeShell + "\\New\\command", "", "new.exe");
         },
         Record(withNewCascade), [] { host::AnswerMessageBoxes({2}); }, Key(kVkZ, true),
         Record(afterCancel), [] { host::AnswerMessageBoxes({kIdOk}); }, Key(kVkZ, true),
         Key(kVkZ, true)});
    EXPECT_EQ(withNewCascade, afterCancel) << "Cancel writes nothing";
    Snapshot expected = before;
    for (const std::string& key : {kCascadeShell + "\\New", kCascadeShell + "\\New\\command"}) {
        expected[key] = withNewCascade.at(key);
    }
    EXPECT_EQ(expected, host::RegistrySnapshot());
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(8u, shown.size());
    EXPECT_EQ(text::Format(texts::kUndoMergeQuestion, {"ShortCut"}), shown[4]);
    EXPECT_EQ(kMbOkCancel | kMbIconQuestion | kMbTaskModal, Boxes()[4].flags);
    EXPECT_EQ(text::Format(texts::kUndoMergeQuestion, {"ShortCut"}), shown[5]);
    EXPECT_EQ(texts::kUndoDonePrefix + "ShortCut"s + texts::kUndoDoneSuffix, shown[6]);
    EXPECT_EQ(texts::kUndoDonePrefix + "Other"s + texts::kUndoDoneSuffix, shown[7]);
}

// An undo that fails part-way takes away what it made: the registry is as it was before the
// undo, the deletion stays to be undone again, and the message names the cause.
TEST_F(SwitchAndUndo, AnUndoThatFailsPartWayRemovesWhatItMade) {
    struct Case {
        Status code;
        std::string told;
    };
    for (const Case& c : {
             Case{kErrorAccessDenied,
                  texts::kUndoFailedPrefix + "Solo"s + texts::kUndoFailedSuffix},
             Case{1021, text::Format(texts::kUndoFailedWithCode, {"Solo", "1021"})},
         }) {
        host::ResetPlatform();
        SeedMenu();
        sandbox::SetText(kShell + "\\Solo\\deeper", "a", "1");
        sandbox::SetText(kShell + "\\Solo\\deeper", "b", "2");
        Snapshot before;
        Snapshot deleted;
        Snapshot afterFailure;
        Run({Record(before), DoubleClickItem("Solo"), Record(deleted),
             [&c] {
                 // The third value written is refused, whichever form writes it.
                 host::FailCall("RegSetValueExA", 3, c.code);
                 host::FailCall("RegSetValueExW", 3, c.code);
             },
             Key(kVkZ, true), [] { host::ClearFailures(); }, Record(afterFailure),
             Key(kVkZ, true)});
        EXPECT_EQ(deleted, afterFailure) << c.code << ": nothing the failed undo made is left";
        EXPECT_EQ(before, host::RegistrySnapshot()) << c.code << ": the deletion stayed";
        std::vector<std::string> shown = Messages();
        ASSERT_EQ(4u, shown.size()) << c.code;
        EXPECT_EQ(c.told, shown[2]);
        EXPECT_EQ(kMbIconHand | kMbTaskModal, Boxes()[2].flags);
        EXPECT_EQ(texts::kUndoDonePrefix + "Solo"s + texts::kUndoDoneSuffix, shown[3]);
    }
}

// Before anything is deleted, every key of the entry must open for deletion: a key that will
// not (one owned by TrustedInstaller, say) keeps the whole entry, and the message names it.
TEST_F(SwitchAndUndo, ADeletionThatCannotFinishDeletesNothingAndSaysWhy) {
    struct Case {
        const char* label;
        std::string name;
        std::string denied;  // the key that refuses
        std::string told;
    };
    const std::string admin = texts::kReasonNeedsAdmin;
    for (const Case& c : {
             Case{"a second-level entry in the cascade", "ShortCut", kCascadeShell + "\\Owned",
                  text::Format(texts::kDeleteKeyRefused, {"ShortCut", "shell\\Owned", admin})},
             Case{"a key deep in an entry", "Solo", kShell + "\\Solo\\a\\b",
                  text::Format(texts::kDeleteKeyRefused, {"Solo", "a\\b", admin})},
             Case{"the entry itself", "Solo", kShell + "\\Solo",
                  texts::kDeletedPrefix + "Solo"s + texts::kDeleteFailedSuffix},
         }) {
        host::ResetPlatform();
        SeedMenu();
        sandbox::SetText(kCascadeShell + "\\Owned\\command", "", "o.exe");
        sandbox::SetText(kCascadeShell + "\\Zed\\command", "", "z.exe");
        sandbox::SetText(kShell + "\\Solo\\a\\b", "v", "x");
        host::DenyKeyRights(c.denied, kDelete);
        Snapshot before;
        Run({Record(before), DoubleClickItem(c.name), Key(kVkZ, true)});
        EXPECT_EQ(before, host::RegistrySnapshot()) << c.label;
        std::vector<std::string> shown = Messages();
        ASSERT_EQ(2u, shown.size()) << c.label << ": nothing to undo";
        EXPECT_EQ(c.told, shown[1]) << c.label;
        EXPECT_EQ(kMbIconHand | kMbTaskModal, Boxes()[1].flags) << c.label;
    }
}

// A deletion that still fails part-way keeps the tree it read: Ctrl+Z puts back what went.
TEST_F(SwitchAndUndo, APartlyFailedDeletionIsKeptForCtrlZ) {
    SeedMenu();
    sandbox::SetText(kCascadeShell + "\\Two\\command", "", "2.exe");
    sandbox::SetText(kCascadeShell + "\\Three\\command", "", "3.exe");
    Snapshot before;
    Snapshot partly;
    Run({[&] { before = host::ExactRegistrySnapshot(); },
         [] {
             // The second key deletion fails, whichever call makes it.
             host::FailCall("RegDeleteKeyExA", 2, kErrorAccessDenied);
             host::FailCall("NtDeleteKey", 2, kErrorAccessDenied);
         },
         DoubleClickItem("ShortCut"), [] { host::ClearFailures(); },
         [&] { partly = host::ExactRegistrySnapshot(); }, Key(kVkZ, true)});
    EXPECT_NE(before, partly) << "the deletion went part of the way";
    EXPECT_EQ(before, host::ExactRegistrySnapshot());
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ(text::Format(texts::kDeleteStoppedPartwayUndo,
                           {"ShortCut", "shell\\Inner", texts::kReasonNeedsAdmin}),
              shown[1]);
    EXPECT_EQ(texts::kUndoDonePrefix + "ShortCut"s + texts::kUndoDoneSuffix, shown[2]);
}

// A tree that cannot be kept is deleted only when the user agrees to lose it for good.
TEST_F(SwitchAndUndo, ATreeThatCannotBeKeptIsDeletedOnlyAfterAskingAndNotUndone) {
    struct Case {
        const char* label;
        std::function<void()> seed;
        std::function<void()> beforeDeleting;
        const char* question;
    };
    // A subkey that comes while the entry is read: before the entry's own state is taken again.
    auto addWhileRead = [] {
        auto add = [] {
            if (!sandbox::KeyExists(kShell + "\\Big\\new")) {
                sandbox::CreateKey(kShell + "\\Big\\new");
            }
        };
        host::BeforeCall("RegQueryInfoKeyA", 2, add);
        host::BeforeCall("RegQueryInfoKeyW", 2, add);
    };
    for (const Case& c : {
             Case{"past 64 MB",
                  [] {
                      sandbox::SetRaw(kShell + "\\Big", "Blob", kRegBinary,
                                      std::string(64u * 1024 * 1024 + 1, 'x'));
                  },
                  [] {}, texts::kTooLargeToUndo},
             Case{"changed while read",
                  [] { sandbox::SetText(kShell + "\\Big\\command", "", "b.exe"); }, addWhileRead,
                  texts::kChangedWhileRead},
         }) {
        for (int answer : {2, kIdOk}) {
            host::ResetPlatform();
            c.seed();
            Run({[&] {
                     host::AnswerMessageBoxes({kIdOk, answer});
                 },
                 [&] { c.beforeDeleting(); }, DoubleClickItem("Big"), [] { host::ClearFailures(); },
                 Key(kVkZ, true)});
            std::vector<std::string> shown = Messages();
            ASSERT_LE(2u, shown.size()) << c.label;
            EXPECT_EQ(c.question, shown[1]) << c.label;
            EXPECT_EQ(kMbOkCancel | kMbIconQuestion | kMbTaskModal, Boxes()[1].flags) << c.label;
            EXPECT_EQ(answer != kIdOk, sandbox::KeyExists(kShell + "\\Big")) << c.label;
            // Deleted: the success, and Ctrl+Z has nothing to put back.
            EXPECT_EQ(answer == kIdOk ? 3u : 2u, shown.size()) << c.label;
        }
    }
}

// The mended fault: an item acts at its own level, never at the other level's entry of the
// same name.
TEST_F(SwitchAndUndo, AnItemIsDeletedAtItsOwnLevelOnly) {
    for (Level level : {Level::First, Level::Second}) {
        host::ResetPlatform();
        sandbox::SetText(kShell + "\\Tool\\command", "", "first.exe");
        sandbox::SetText(kCascadeShell + "\\Tool\\command", "", "second.exe");
        Run({SelectName("Tool", level == Level::Second), Key(kVkDelete)});
        EXPECT_EQ(level == Level::Second, sandbox::KeyExists(kShell + "\\Tool"));
        EXPECT_EQ(level == Level::First, sandbox::KeyExists(kCascadeShell + "\\Tool"));
        EXPECT_EQ(texts::kDeleteQuestionPrefix + "Tool"s + texts::kDeleteQuestionSuffix,
                  Messages().at(0));
    }
}

TEST_F(SwitchAndUndo, KeysActWhereverTheFocusIsExceptSpaceOnAButton) {
    SeedMenu();
    Items afterF5;
    Run({SelectName("Solo"), [] { host::FocusControl(Main(), kButtonBackupId); },
         Key(kVkSpace),  // the button keeps Space: nothing switches
         [] { EXPECT_FALSE(Disabled(kShell + "\\Solo")); },
         [] { sandbox::SetText(kShell + "\\Added\\command", "", "a.exe"); }, Key(kVkF5),
         [&] { afterF5 = Listed(); }, SelectName("Solo"), [] { host::FocusControl(Main(), 0); },
         Key(kVkDelete), Key(kVkZ, true), Key(kVkZ)});
    EXPECT_EQ(5u, afterF5.size());
    EXPECT_EQ((std::vector<std::string>{
                  texts::kDeleteQuestionPrefix + "Solo"s + texts::kDeleteQuestionSuffix,
                  texts::kDeletedPrefix + "Solo"s + texts::kDeletedSuffix,
                  texts::kUndoDonePrefix + "Solo"s + texts::kUndoDoneSuffix}),
              Messages())
        << "Z without Ctrl does nothing";
    EXPECT_TRUE(sandbox::KeyExists(kShell + "\\Solo"));
}

// Keys that arrive while a listing lets waiting messages run, or while a message box is up,
// are dropped like any other user action.
TEST_F(SwitchAndUndo, KeysInTheMiddleOfAnotherOperationAreDropped) {
    SeedMenu();
    bool pressed = false;
    Run({SelectName("Solo"), Key(kVkDelete),
         [&] {
             host::SetMessageDispatcher([&] {
                 if (!pressed) {
                     pressed = true;
                     host::PressKey(Main(), kVkZ, true);
                 }
             });
             host::RightButtonUp(Main(), kEntryListId);
             host::SetMessageDispatcher(nullptr);
         },
         SelectName("Other"),
         [] {
             host::SetMessageBoxHook([](const host::MessageBoxCall&) {
                 host::PressKey(Main(), kVkSpace);
                 host::PressKey(Main(), kVkZ, true);
             });
         },
         Key(kVkDelete), [] { host::SetMessageBoxHook(nullptr); }});
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(sandbox::KeyExists(kShell + "\\Solo")) << "no undo in the middle of a refresh";
    EXPECT_FALSE(sandbox::KeyExists(kShell + "\\Other")) << "the Delete itself went through";
    EXPECT_EQ(4u, Messages().size()) << "two questions and two successes, nothing else";
}

TEST_F(SwitchAndUndo, TheTooltipTellsWhatTheItemUnderTheMouseRuns) {
    SeedMenu();
    sandbox::SetRaw(kShell + "\\Other", "LegacyDisable", kRegSz, "\0"s);
    const std::string keys = "\r\n"s + texts::kTipKeys;
    std::vector<std::optional<std::string>> tips;
    std::size_t readsAtRefresh = 0;
    Run({[&] {
        std::size_t reads = host::RegistryCallCount("RegQueryValueExA");
        host::RightButtonUp(Main(), kEntryListId);
        readsAtRefresh = host::RegistryCallCount("RegQueryValueExA") - reads;
        for (const char* name : {"Solo", "Other", "ShortCut", "Inner"}) {
            tips.push_back(host::HoverItem(Main(), kEntryListId, IndexOf(name)));
        }
        for (int index : {4, -1}) {
            tips.push_back(host::HoverItem(Main(), kEntryListId, index));
        }
    }});
    EXPECT_EQ(0u, readsAtRefresh) << "nothing is read for the tooltip at a refresh";
    ASSERT_EQ(6u, tips.size());
    EXPECT_EQ(texts::kTipFirstLevel + "\r\n"s + texts::kTipCommand + "\"x.exe\"\r\n" +
                  texts::kTipIcon + "x.exe" + keys,
              tips[0]);
    EXPECT_EQ(texts::kTipFirstLevel + "\r\n"s + texts::kTipCommand + "\"y.exe\"\r\n" +
                  texts::kTipDisabled + keys,
              tips[1]);
    EXPECT_EQ(texts::kTipFirstLevel + keys, tips[2]) << "the cascade runs nothing";
    EXPECT_EQ(texts::kTipSecondLevel + "\r\n"s + texts::kTipCommand + "\"z.exe\"" + keys, tips[3]);
    EXPECT_EQ(std::nullopt, tips[4]);
    EXPECT_EQ(std::nullopt, tips[5]);
}

}  // namespace
