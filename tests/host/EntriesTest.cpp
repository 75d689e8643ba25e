// Installing, deleting and repairing entries, and the files that lead to an installation,
// driven as a user drives the program, over the host stand-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/Program.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "host/EntriesFixture.h"
#include "intake/VersionInfo.h"
#include "platform/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "support/Sandbox.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"
#include "ui/NameChoiceWindow.h"

namespace {

using namespace platform;
using namespace entries;
namespace host = platform::host;
using Step = std::function<void()>;
using Items = std::vector<std::pair<std::string, LParam>>;

// A first-level install. Candidates come as description, product name, then file stem, and picking
// the first fills the name box. The entry key gets an empty default value, a quoted command and an
// Icon, but no MUIVerb, and exactly these three values are written, in this order.
TEST_F(Entries, FirstLevelEntryIsWrittenInItsLayout) {
    AddApp(kApp, "App Suite", "App");
    std::vector<std::string> candidates;
    std::string nameBox;
    bool firstLevelChecked = false;
    Run({Drop({kApp}),
         [&] {
             candidates = Candidates();
             firstLevelChecked = host::IsChecked(NameWindow(), kRadioFirstLevelId) &&
                                 !host::IsChecked(NameWindow(), kRadioSecondLevelId);
             // Selecting a candidate copies its text into the name box, which is read straight
             // back.
             host::SelectItem(NameWindow(), kCandidateListId, 0);
             nameBox = host::Describe(GetControl(NameWindow(), kNameBoxId))->text;
         },
         Use()});
    EXPECT_EQ((std::vector<std::string>{"App Suite", "App", "app"}), candidates);
    EXPECT_TRUE(firstLevelChecked);
    EXPECT_EQ("App Suite", nameBox);
    const std::string entry = kShell + "\\App Suite";
    // The default value exists and is empty, which Text tells apart from an absent value.
    EXPECT_EQ("", Text(entry, ""));
    EXPECT_EQ("\"" + kApp + "\"", Text(entry + "\\command", ""));
    EXPECT_EQ(kApp, Text(entry, "Icon"));
    EXPECT_EQ("<absent>", Text(entry, "MUIVerb"));
    // ValuesSet logs each write as key|value in call order; nothing after the bar stands for the
    // key's default value.
    EXPECT_EQ((std::vector<std::string>{entry + "|", entry + "\\command|", entry + "|Icon"}),
              host::ValuesSet());
    ASSERT_EQ(1u, Boxes().size());
    EXPECT_EQ(texts::kInstallSucceeded, Boxes()[0].text);
    EXPECT_EQ(kMbIconInformation | kMbTaskModal, Boxes()[0].flags);
    EXPECT_EQ(texts::kMessageCaption, Boxes()[0].caption);
    // The success box has no owner, yet is task-modal.
    EXPECT_EQ(nullptr, Boxes()[0].owner);
    // selectedPath is the program's global, and a finished install leaves it empty.
    EXPECT_TRUE(selectedPath.empty());
}

// The cascade counts as present only when its default value exists. Without it, five cascade
// writes come first and then the entry's four. A cascade key holding only an Icon is therefore
// written over in full.
TEST_F(Entries, SecondLevelEntryWithTheCascade) {
    struct Case {
        const char* label;
        std::function<void()> seed;
        bool cascadeWritten;
    };
    for (const Case& c : {
             Case{"no cascade", [] {}, true},
             Case{"cascade present", [] { sandbox::SetText(kCascade, "", ""); }, false},
             Case{"cascade key without its default value",
                  [] { sandbox::SetText(kCascade, "Icon", "old.exe"); }, true},
         }) {
        // Reset per case because SetUp runs once for the whole test; each seed then goes into a
        // fresh registry.
        host::ResetPlatform();
        c.seed();
        // Seeding goes through the same value log, so its writes are skipped when comparing. In
        // the "cascade present" case seeded is 1, and only the entry's four writes are expected
        // after it.
        std::size_t seeded = host::ValuesSet().size();
        Items listed;
        Run({Drop({kApp}), Name("计算器"), SecondLevel(), Use(), [&] { listed = Listed(); }});
        const std::string entry = kCascadeShell + "\\计算器";
        std::vector<std::string> expected;
        if (c.cascadeWritten) {
            expected = {kCascade + "|", kCascade + "|MUIVerb", kCascade + "|SubCommands",
                        kCascade + "|Icon", kCascadeShell + "|"};
            EXPECT_EQ("快捷", Text(kCascade, "MUIVerb")) << c.label;
            EXPECT_EQ("快捷", Text(kCascade, "SubCommands")) << c.label;
            EXPECT_EQ(kOwnPath, Text(kCascade, "Icon")) << c.label;
        } else {
            EXPECT_EQ("<absent>", Text(kCascade, "MUIVerb")) << c.label;
        }
        for (const char* value : {"|", "\\command|", "|Icon", "|MUIVerb"}) {
            expected.push_back(entry + value);
        }
        std::vector<std::string> written = host::ValuesSet();
        EXPECT_EQ(expected, std::vector<std::string>(written.begin() + seeded, written.end()))
            << c.label;
        EXPECT_EQ("\"" + kApp + "\"", Text(entry + "\\command", "")) << c.label;
        EXPECT_EQ(kApp, Text(entry, "Icon")) << c.label;
        EXPECT_EQ("计算器", Text(entry, "MUIVerb")) << c.label;
        EXPECT_EQ((std::vector<std::string>{texts::kInstallSucceeded}), Messages()) << c.label;
        // The list shows the cascade key and then the new entry, both with item data 1.
        EXPECT_EQ((Items{{"ShortCut", 1}, {"计算器", 1}}), listed) << c.label;
    }
}

// Each write failing in turn: the message tells whether the entry's own values were all
// written, what was written before stays, and the list shows it.
TEST_F(Entries, AFailingWriteIsReportedAndNothingIsUndone) {
    struct Case {
        bool secondLevel;
        std::size_t failing;  // which RegSetValueExA fails
        bool succeeds;
    };
    std::vector<Case> cases;
    // At the first level all three writes are the entry's own, so each failing one fails the
    // install.
    for (std::size_t n = 1; n <= 3; ++n) {
        cases.push_back({false, n, false});
    }
    // At the second level, writes 1 to 5 are the cascade's and a failure there still reports
    // success. Writes 6 to 9 are the entry's and fail the install.
    for (std::size_t n = 1; n <= 9; ++n) {
        cases.push_back({true, n, n <= 5});  // the cascade's five writes do not decide
    }
    for (const Case& c : cases) {
        host::ResetPlatform();
        std::vector<Step> steps = {Drop({kApp}), Name("Entry")};
        if (c.secondLevel) {
            steps.push_back(SecondLevel());
        }
        steps.push_back([&c] { host::FailCall("RegSetValueExA", c.failing, kErrorAccessDenied); });
        steps.push_back(Use());
        Items listed;
        steps.push_back([&] { listed = Listed(); });
        Run(steps);
        std::string label = (c.secondLevel ? "second level, write " : "first level, write ") +
                            std::to_string(c.failing);
        EXPECT_EQ((std::vector<std::string>{c.succeeds ? texts::kInstallSucceeded
                                                       : texts::kInstallFailed}),
                  Messages())
            << label;
        std::size_t entryWrites = c.secondLevel ? 4 : 3;
        std::size_t cascadeWrites = c.secondLevel ? 5 : 0;
        // A failing cascade write skips only itself; the other cascade writes and all entry writes
        // still land. An entry write failure stops at that write. For example, second level
        // failing 3 gives 5 - 1 + 4 = 8 values, failing 7 gives 6, and first level failing 2 gives
        // 1.
        std::size_t expectedSet =
            c.failing <= cascadeWrites ? cascadeWrites - 1 + entryWrites : c.failing - 1;
        EXPECT_EQ(expectedSet, host::ValuesSet().size()) << label;
        // The entry key counts as made unless the failing write is the entry's first, its default
        // value (failing 1 at the first level, 6 at the second). When it was made, the refreshed
        // list must show it.
        bool entryKeyMade = c.failing > cascadeWrites + 1 || c.failing <= cascadeWrites;
        bool listedEntry = false;
        for (const auto& item : listed) {
            listedEntry = listedEntry || item.first == "Entry";
        }
        EXPECT_TRUE(listedEntry || !entryKeyMade) << label;
        // The name-choice window closes whether the install reported success or failure.
        EXPECT_FALSE(IsWindow(NameWindow())) << label;
    }
}

// Names are kept exactly as typed: outer spaces are not trimmed, an all-space name is accepted,
// and quotes, ampersands and percent signs are left alone. Each name is listed, then deleted by
// double-click, and both messages carry it unchanged.
TEST_F(Entries, NamesAreWrittenAsTyped) {
    struct Case {
        std::string name;
    };
    for (const Case& c :
         {Case{" lead and trail "}, Case{"表乗"}, Case{"a \"quoted\" & 100%"}, Case{"   "}}) {
        host::ResetPlatform();
        Items before;
        Items after;
        Run({Drop({kApp}), Name(c.name), Use(), [&] { before = Listed(); }, DoubleClickItem(c.name),
             [&] { after = Listed(); }});
        EXPECT_EQ((Items{{c.name, 1}}), before) << "[" << c.name << "]";
        EXPECT_TRUE(after.empty()) << "[" << c.name << "]";
        EXPECT_EQ((std::vector<std::string>{
                      texts::kInstallSucceeded,
                      texts::kDeleteQuestionPrefix + c.name + texts::kDeleteQuestionSuffix,
                      texts::kDeletedPrefix + c.name + texts::kDeletedSuffix}),
                  Messages());
    }
}

// With an empty name box, Use does nothing and shows no message; the window stays open. A name
// with a backslash is refused with a message, and the window also stays open. Nothing is written
// and no privilege is adjusted, so both checks run before any write.
TEST_F(Entries, EmptyNamesAndBackslashesInstallNothing) {
    bool openAfterEmpty = false;
    bool openAfterBackslash = false;
    Run({Drop({kApp}), Use(), [&] { openAfterEmpty = IsWindow(NameWindow()); },
         Name("Foo\\command"), Use(), [&] { openAfterBackslash = IsWindow(NameWindow()); },
         Cancel()});
    EXPECT_TRUE(openAfterEmpty);
    EXPECT_TRUE(openAfterBackslash);
    EXPECT_EQ((std::vector<std::string>{texts::kNameHasBackslash}), Messages());
    EXPECT_EQ(kMbIconInformation | kMbTaskModal, Boxes()[0].flags);
    EXPECT_TRUE(host::ValuesSet().empty());
    EXPECT_TRUE(host::PrivilegeAdjustments().empty());
}

// On Windows NT exactly one privilege adjustment is made, through an open token and with the
// enabled attribute. With NT off no adjustment is made, yet the entry is still written.
TEST_F(Entries, ThePrivilegeIsEnabledBeforeWriting) {
    Run({Drop({kApp}), Name("Entry"), Use()});
    ASSERT_EQ(1u, host::PrivilegeAdjustments().size());
    host::PrivilegeCall call = host::PrivilegeAdjustments()[0];
    EXPECT_TRUE(call.tokenOpen);
    EXPECT_EQ(20u, call.lowPart);
    EXPECT_EQ(kSePrivilegeEnabled, call.attributes);
    // Reset between the two runs so the second run's adjustment log and registry start empty.
    host::ResetPlatform();
    host::SetWindowsNt(false);
    Run({Drop({kApp}), Name("Entry"), Use()});
    EXPECT_TRUE(host::PrivilegeAdjustments().empty());
    EXPECT_EQ("\"" + kApp + "\"", Text(kShell + "\\Entry\\command", ""));
}

// Seeds Solo and Both at the first level and Both and Inner under the cascade, so the list reads
// Both, ShortCut, Solo, Both, Inner. Double-clicking asks and then deletes. A name at both levels
// is matched first at the first level, and the cascade goes with its entries. Answer 2 keeps
// everything, and with nothing selected no question is asked.
TEST_F(Entries, DeletingByDoubleClick) {
    struct Case {
        const char* label;
        std::string clicked;
        std::vector<int> answers;
        std::vector<std::string> messages;
        Items remaining;
    };
    const std::string ask = texts::kDeleteQuestionPrefix;
    const std::string asked = texts::kDeleteQuestionSuffix;
    const std::string done = texts::kDeletedPrefix;
    for (const Case& c : {
             Case{"first level",
                  "Solo",
                  {kIdOk},
                  {ask + "Solo" + asked, done + "Solo" + texts::kDeletedSuffix},
                  {{"Both", 1}, {"ShortCut", 2}, {"Both", 1}, {"Inner", 2}}},
             Case{"second level",
                  "Inner",
                  {kIdOk},
                  {ask + "Inner" + asked, done + "Inner" + texts::kDeletedSuffix},
                  {{"Both", 1}, {"ShortCut", 2}, {"Solo", 3}, {"Both", 1}}},
             Case{"a name at both levels: the first level goes",
                  "Both",
                  {kIdOk},
                  {ask + "Both" + asked, done + "Both" + texts::kDeletedSuffix},
                  {{"ShortCut", 1}, {"Solo", 2}, {"Both", 1}, {"Inner", 2}}},
             Case{"the cascade with its entries",
                  "ShortCut",
                  {kIdOk},
                  {ask + "ShortCut" + asked, done + "ShortCut" + texts::kDeletedSuffix},
                  {{"Both", 1}, {"Solo", 2}}},
             Case{"cancelled",
                  "Solo",
                  {2},
                  {ask + "Solo" + asked},
                  {{"Both", 1}, {"ShortCut", 2}, {"Solo", 3}, {"Both", 1}, {"Inner", 2}}},
             Case{"nothing selected",
                  "",
                  {},
                  {},
                  {{"Both", 1}, {"ShortCut", 2}, {"Solo", 3}, {"Both", 1}, {"Inner", 2}}},
         }) {
        host::ResetPlatform();
        for (const char* entry : {"Solo", "Both"}) {
            sandbox::SetText(kShell + "\\" + entry + "\\command", "", "x.exe");
        }
        for (const char* entry : {"Both", "Inner"}) {
            sandbox::SetText(kCascadeShell + "\\" + entry + "\\command", "", "x.exe");
        }
        // Answers are queued before the run; cases that get no question leave the queue empty.
        host::AnswerMessageBoxes(c.answers);
        Items listed;
        Run({DoubleClickItem(c.clicked), [&] { listed = Listed(); }});
        EXPECT_EQ(c.messages, Messages()) << c.label;
        EXPECT_EQ(c.remaining, listed) << c.label;
        // Flags are checked only where both the question and the result were shown.
        if (c.messages.size() == 2) {
            EXPECT_EQ(kMbOkCancel | kMbIconQuestion | kMbTaskModal, Boxes()[0].flags);
            EXPECT_EQ(kMbIconInformation | kMbTaskModal, Boxes()[1].flags);
        }
    }
}

// Without elevation the deletion fails. The second box says so with the hand icon, and the
// refreshed list still shows the entry.
TEST_F(Entries, ADeletionThatFailsSaysSo) {
    sandbox::SetText(kShell + "\\Solo\\command", "", "x.exe");
    Items listed;
    // Elevation is dropped inside a step, after the program has started.
    Run({[] { host::SetElevated(false); }, DoubleClickItem("Solo"), [&] { listed = Listed(); }});
    ASSERT_EQ(2u, Boxes().size());
    EXPECT_EQ(std::string(texts::kDeletedPrefix) + "Solo" + texts::kDeleteFailedSuffix,
              Boxes()[1].text);
    EXPECT_EQ(kMbIconHand | kMbTaskModal, Boxes()[1].flags);
    EXPECT_EQ((Items{{"Solo", 1}}), listed);
}

// Repair sets the cascade's Icon to the program's current module path. An old path there is
// replaced; without a cascade only the Icon is created, with no default value; without rights
// nothing is written. The same done text is shown each time, with the information icon only when
// elevated.
TEST_F(Entries, RepairPointsTheCascadeIconAtTheProgram) {
    struct Case {
        const char* label;
        bool cascade;
        bool elevated;
    };
    for (const Case& c : {Case{"with a cascade", true, true}, Case{"without one", false, true},
                          Case{"without rights", true, false}}) {
        host::ResetPlatform();
        // This module path differs from both kOwnPath and the stored Icon, so a rewritten Icon can
        // be told apart.
        host::SetModuleFileName("D:\\Moved\\Ventrix.exe");
        if (c.cascade) {
            sandbox::SetText(kCascade, "", "");
            sandbox::SetText(kCascade, "Icon", "C:\\Old\\Ventrix.exe");
        }
        host::SetElevated(c.elevated);
        Items listed;
        Run({[] { host::Click(Main(), kButtonRepairId); }, [&] { listed = Listed(); }});
        ASSERT_EQ(1u, Boxes().size()) << c.label;
        EXPECT_EQ(texts::kRepairDone, Boxes()[0].text) << c.label;
        EXPECT_EQ((c.elevated ? kMbIconInformation : kMbIconHand) | kMbTaskModal, Boxes()[0].flags)
            << c.label;
        std::string icon = Text(kCascade, "Icon");
        EXPECT_EQ(c.elevated  ? "D:\\Moved\\Ventrix.exe"
                  : c.cascade ? "C:\\Old\\Ventrix.exe"
                              : "<absent>",
                  icon)
            << c.label;
        if (!c.cascade && c.elevated) {
            EXPECT_EQ("<absent>", Text(kCascade, "")) << c.label;
        }
    }
}

// Ten dropped files are taken one after another. Each executable, or shortcut to one, opens its
// own name-choice window, cancelled before the next; every other file is refused with a message.
// That gives five windows: a.exe, SETUP.EXE, Tool.LNK's target, archive.tar.exe and c.exe.
TEST_F(Entries, DroppedFilesOneAfterAnother) {
    // selectedPath keeps the shortcut target's stored case, though the file written here has a
    // lower-case name.
    host::AddShortcut("C:\\Links\\Tool.LNK", "C:\\Apps\\TOOL.EXE");
    host::WriteFile("C:\\Apps\\tool.exe", "MZ");
    host::AddShortcut("C:\\Links\\Readme.lnk", "C:\\Docs\\a.txt");
    host::WriteFile("C:\\Docs\\a.txt", "text");
    host::AddShortcut("C:\\Links\\Folder.lnk", "C:\\Docs");
    // A shortcut with an empty target is refused, and its message is the bare suffix.
    host::AddShortcut("C:\\Links\\Nothing.lnk", "");
    struct Opened {
        std::string selected;
        std::string shortcut;
        std::vector<std::string> candidates;
    };
    std::vector<Opened> opened;
    // Records the program's globals and the window's candidates each time a window is open, before
    // it is cancelled.
    Step record = [&] { opened.push_back({selectedPath, shortcutName, Candidates()}); };
    Run({Drop({"C:\\x\\a.exe", "C:\\x\\b.txt", "C:\\x\\SETUP.EXE", "C:\\Links\\Tool.LNK",
               "C:\\Links\\Readme.lnk", "C:\\Links\\Folder.lnk", "C:\\Links\\Nothing.lnk",
               "C:\\Tools", "C:\\x\\archive.tar.exe", "C:\\x\\c.exe"}),
         record, Cancel(), record, Cancel(), record, Cancel(), record, Cancel(), record, Cancel()});
    ASSERT_EQ(5u, opened.size());
    EXPECT_EQ("C:\\x\\a.exe", opened[0].selected);
    EXPECT_EQ((std::vector<std::string>{"a"}), opened[0].candidates);
    EXPECT_EQ("C:\\x\\SETUP.EXE", opened[1].selected);
    EXPECT_EQ("C:\\Apps\\TOOL.EXE", opened[2].selected);
    EXPECT_EQ("Tool", opened[2].shortcut);
    // For a shortcut, the target's stem comes first, then the shortcut's own name.
    EXPECT_EQ((std::vector<std::string>{"TOOL", "Tool"}), opened[2].candidates);
    EXPECT_EQ("C:\\x\\archive.tar.exe", opened[3].selected);
    // Only the last extension is removed, so the inner dot stays.
    EXPECT_EQ((std::vector<std::string>{"archive.tar"}), opened[3].candidates);
    // After refused shortcuts their names are not offered.
    EXPECT_EQ("", opened[4].shortcut);
    EXPECT_EQ((std::vector<std::string>{"c"}), opened[4].candidates);
    const std::string refused = texts::kNotAnExecutableSuffix;
    EXPECT_EQ((std::vector<std::string>{"b.txt" + refused, "a.txt" + refused, "Docs" + refused,
                                        refused, "Tools" + refused}),
              Messages());
    EXPECT_TRUE(selectedPath.empty());
    EXPECT_TRUE(shortcutName.empty());
}

// Candidates from the file's version data, reached through the file dialog that double-clicking
// the drop label opens. Repeats are kept, and with no translation table one string table is still
// read. A table the translation does not name adds nothing. Long texts are cut by a rule that
// depends on the code page.
TEST_F(Entries, CandidatesFromTheVersionResource) {
    struct Case {
        const char* label;
        std::string block;
        std::vector<std::string> candidates;
    };
    const std::string path = "C:\\Apps\\tool.exe";
    // The long-text expectations depend on the host's active code page.
    const bool utf8 = text::ActiveCodePage() == platform::kCodePageUtf8;
    std::string longText;
    // 150 characters exceed 255 bytes in both code pages. In code page 936 a cut at 255 would
    // split a character, so 254 bytes (127 characters) stay. In UTF-8 the limit counts characters,
    // so all 150 stay, and of 300 characters 255 stay, which is 765 bytes.
    for (int i = 0; i < 150; ++i) {
        longText += "长";  // 300 bytes in code page 936, 450 in UTF-8
    }
    for (const Case& c : {
             Case{"the same text twice",
                  host::BuildVersionBlock({{0x0804, 0x04B0}}, {{"080404b0",
                                                                {{"FileDescription", "Tool Suite"},
                                                                 {"ProductName", "Tool Suite"}}}}),
                  {"Tool Suite", "Tool Suite", "tool"}},
             Case{"no translation table: 040904E4",
                  host::BuildVersionBlock({}, {{"040904E4", {{"ProductName", "Product"}}},
                                               {"080404b0", {{"ProductName", "Wrong"}}}}),
                  {"Product", "tool"}},
             Case{"a table the translation does not name",
                  host::BuildVersionBlock({{0x0409, 0x04B0}},
                                          {{"080404b0", {{"ProductName", "X"}}}}),
                  {"tool"}},
             // In code page 936 a field keeps 255 bytes; in UTF-8 every text of up to 255
             // characters, which this one is.
             Case{"long texts are cut between characters, where they are cut",
                  host::BuildVersionBlock({{0x0804, 0x03A8}},
                                          {{"080403a8", {{"FileDescription", longText}}}}),
                  {utf8 ? longText : longText.substr(0, 254), "tool"}},
             Case{"in UTF-8, a text of more than 255 characters keeps 255",
                  host::BuildVersionBlock(
                      {{0x0804, 0x04B0}},
                      {{"080404b0", {{"FileDescription", longText + longText}}}}),
                  {utf8 ? (longText + longText).substr(0, 255 * 3) : longText.substr(0, 254),
                   "tool"}},
             Case{"no version resource", "", {"tool"}},
         }) {
        host::ResetPlatform();
        if (!c.block.empty()) {
            host::AddVersionInfo(path, c.block);
        }
        // The dialog answers with this path, so double-clicking the label selects the file without
        // any drop.
        host::AnswerOpenFileDialogs({path});
        std::vector<std::string> candidates;
        Run({[] { host::DoubleClick(Main(), kLabelDropId); }, [&] { candidates = Candidates(); },
             Cancel()});
        EXPECT_EQ(c.candidates, candidates) << c.label;
    }
}

// ReadVersionInfo fills each field from the translated table. It clears a field the table lacks
// even when the field held text before, and it names the languages of every translation, joined
// with commas. A missing file gives 0 and clears the fields.
TEST_F(Entries, VersionFieldsAndLanguages) {
    const std::string path = "C:\\Apps\\v.exe";
    host::AddVersionInfo(path, host::BuildVersionBlock({{0x0804, 0x04B0}, {0x0409, 0x04E4}},
                                                       {{"080404b0",
                                                         {{"FileVersion", "1.2"},
                                                          {"CompanyName", "公司"},
                                                          {"Comments", "c"},
                                                          {"OriginalFilename", "v.exe"}}}}));
    VersionInfo info;
    info.productName = "stale";
    EXPECT_EQ(1, ReadVersionInfo(path, info));
    EXPECT_EQ("1.2", info.fileVersion);
    EXPECT_EQ("公司", info.companyName);
    EXPECT_EQ("c", info.comments);
    EXPECT_EQ("v.exe", info.originalFilename);
    EXPECT_EQ("", info.productName);
    EXPECT_EQ("Chinese (Simplified), English (United States)", info.languages);
    EXPECT_EQ(0, ReadVersionInfo("C:\\none.exe", info));
    EXPECT_EQ("", info.fileVersion);
}

// Three dialogs. The first is cancelled. The second picks an executable, which is installed. The
// third picks a text file, taken despite its extension and then cancelled in the name window.
TEST_F(Entries, TheFileDialog) {
    host::AnswerOpenFileDialogs(
        {std::nullopt, std::string("C:\\Apps\\first.exe"), std::string("C:\\Apps\\notes.txt")});
    std::vector<std::string> selected;
    Items listed;
    Run({[] { host::DoubleClick(Main(), kLabelDropId); },  // cancelled
         [] { host::DoubleClick(Main(), kLabelDropId); }, [&] { selected.push_back(selectedPath); },
         Name("First"), Use(), [] { host::DoubleClick(Main(), kLabelDropId); },
         [&] { selected.push_back(selectedPath); }, Cancel(), [&] { listed = Listed(); }});
    std::vector<host::OpenFileCall> calls = host::OpenFileDialogs();
    ASSERT_EQ(3u, calls.size());
    // The filter is a pair of zero-terminated strings closed by a double zero. sizeof counts the
    // literal's closing zero, so the built string keeps both final zeros.
    const char filter[] = "可执行文件(*.exe)\0*.exe\0";
    EXPECT_EQ(std::string(filter, sizeof filter), calls[0].filter);
    EXPECT_EQ(1u, calls[0].filterIndex);
    EXPECT_EQ(kOfnHideReadOnly | kOfnFileMustExist | kOfnPathMustExist | kOfnOverwritePrompt,
              calls[0].flags);
    EXPECT_EQ("", calls[0].initialFile);
    EXPECT_EQ("", calls[1].initialFile);
    // The third dialog starts from the file chosen in the second, while the first two start empty.
    EXPECT_EQ("C:\\Apps\\first.exe", calls[2].initialFile);
    // A name typed into the dialog is taken whatever its extension.
    EXPECT_EQ((std::vector<std::string>{"C:\\Apps\\first.exe", "C:\\Apps\\notes.txt"}), selected);
    EXPECT_EQ((Items{{"First", 1}}), listed);
}

// Escape, the close box and Cancel each clear the selected path and the shortcut name. The three
// runs share one platform state, with no reset between them.
TEST_F(Entries, ClosingTheNameWindowClearsTheSelection) {
    host::AddShortcut("C:\\Links\\My Tool.lnk", "C:\\Apps\\tool.exe");
    host::WriteFile("C:\\Apps\\tool.exe", "MZ");
    AddApp("C:\\Apps\\tool.exe", "Tool Suite", "");
    for (int way = 0; way < 3; ++way) {
        Run({Drop({"C:\\Links\\My Tool.lnk"}), [way] {
                 ASSERT_NE(nullptr, NameWindow()) << way;
                 if (way == 0) {
                     host::PressEscape(NameWindow());
                 } else if (way == 1) {
                     host::PressCloseBox(NameWindow());
                 } else {
                     host::Click(NameWindow(), kButtonCancelId);
                 }
             }});
        EXPECT_TRUE(selectedPath.empty()) << way;
        EXPECT_TRUE(shortcutName.empty()) << way;
    }
}

// While the list's right-button release is handled, a dispatcher hook delivers a drop, two
// double-clicks and a repair click. None may open a box, a dialog or a window, and the drop must
// still be released, which TearDown checks.
TEST_F(Entries, ADropDuringARefreshIsDroppedAndReleased) {
    sandbox::CreateKey(kShell + "\\A");
    std::size_t windowsAfter = 0;
    Run({[&windowsAfter] {
        host::SetMessageDispatcher([] {
            DropHandle drop = host::MakeDrop({"C:\\x\\a.exe"});
            // Sent, not posted, so the drop is handled inside the dispatcher call itself.
            SendMessageA(Main(), kWmDropFiles, reinterpret_cast<WParam>(drop), 0);
            host::DoubleClick(Main(), kEntryListId);
            host::DoubleClick(Main(), kLabelDropId);
            host::Click(Main(), kButtonRepairId);
        });
        host::RightButtonUp(Main(), kEntryListId);
        // Cleared at once so the closing step runs without the hook.
        host::SetMessageDispatcher(nullptr);
        windowsAfter = host::TopLevelWindows().size();
    }});
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(host::OpenFileDialogs().empty());
    EXPECT_EQ(1u, windowsAfter) << "no name-choice window opened for the drop";
}

}  // namespace

namespace {

// Names and paths that users and other software really produce: each ends in the documented
// message or a sound refusal, and nothing outside the entry changes.
TEST_F(Entries, HostileNamesAndPaths) {
    std::string longName;
    for (int i = 0; i < 255; ++i) {
        longName += "长";
    }
    std::string longPath = "C:\\";
    // Grows by whole folder names until it reaches at least 300 bytes, so the path is past 260
    // bytes before tool.exe is added.
    while (longPath.size() < 300) {
        longPath += "very long folder name\\";
    }
    longPath += "tool.exe";
    struct Case {
        const char* label;
        std::string path;
        std::string name;
        bool secondLevel;
        const char* message;
    };
    for (const Case& c : {
             // Its key path is longer than the registry's 8-bit calls take: refused, and said.
             Case{"255 two-byte characters", kApp, longName, false, texts::kInstallFailed},
             Case{"255 two-byte characters, second level", kApp, longName, true,
                  texts::kInstallFailed},
             Case{"a name ending in a second byte of 0x5C", kApp, "名乗", true,
                  texts::kInstallSucceeded},
             Case{"quotes, percent signs and ampersands", kApp, "\"%PATH%\" & 'x'", false,
                  texts::kInstallSucceeded},
             Case{"a path longer than 260 bytes", longPath, "Long", false,
                  texts::kInstallSucceeded},
         }) {
        host::ResetPlatform();
        // An unrelated entry whose command must come through every case unchanged.
        sandbox::SetText(kShell + "\\Keep\\command", "", "keep.exe");
        // The snapshot maps keys to their values. operator[] below gives empty text for a key
        // missing from either map.
        std::map<std::string, std::string> before = host::RegistrySnapshot();
        std::vector<Step> steps = {Drop({c.path}), Name(c.name)};
        if (c.secondLevel) {
            steps.push_back(SecondLevel());
        }
        steps.push_back(Use());
        Run(steps);
        EXPECT_EQ(std::vector<std::string>{c.message}, Messages()) << c.label;
        std::map<std::string, std::string> after = host::RegistrySnapshot();
        EXPECT_EQ(before[kShell + "\\Keep\\command"], after[kShell + "\\Keep\\command"]) << c.label;
        bool succeeded = std::string(c.message) == texts::kInstallSucceeded;
        std::string entry = (c.secondLevel ? kCascadeShell : kShell) + "\\" + c.name;
        if (succeeded) {
            // On success the command holds the path in quotes, unchanged, whatever the name
            // contains.
            EXPECT_EQ("\"" + c.path + "\"", Text(entry + "\\command", "")) << c.label;
        } else {
            for (const auto& [key, values] : after) {
                // rfind at position 0 tests for a prefix. After a failure, every key either
                // existed before or lies under the cascade, which a second-level attempt may
                // create before the entry fails.
                EXPECT_TRUE(before.count(key) != 0 || key.rfind(kCascade, 0) == 0)
                    << c.label << ": " << key;
            }
        }
    }
}

}  // namespace

namespace {

// On a 1024 by 768 screen, the 380 by 256 window is centered at 322, 256 and owned by the main
// window. The main window stays disabled until the name window closes, and the name window has no
// maximize box or sizing frame.
TEST_F(Entries, NameChoiceWindowFollowsItsLayout) {
    host::SetScreenSize(1024, 768);
    std::optional<host::WindowInfo> window;
    std::vector<std::optional<host::WindowInfo>> controls;
    bool mainEnabled = true;
    bool mainEnabledAfter = false;
    WindowHandle main = nullptr;
    Run({Drop({kApp}),
         [&] {
             main = Main();
             window = host::Describe(NameWindow());
             mainEnabled = host::Describe(Main())->enabled;
             // Controls are looked up by the ids in the layout table, in its order, so the kinds
             // checked below follow that same order.
             for (std::size_t i = 0; i < kNameChoiceLayout.controlCount; ++i) {
                 controls.push_back(
                     host::Describe(GetControl(NameWindow(), kNameChoiceLayout.controls[i].id)));
             }
         },
         Cancel(), [&] { mainEnabledAfter = host::Describe(Main())->enabled; }});
    ASSERT_TRUE(window);
    EXPECT_EQ(texts::kNameChoiceTitle, window->text);
    EXPECT_EQ(380, window->width);
    EXPECT_EQ(256, window->height);
    EXPECT_EQ((1024 - 380) / 2, window->left);
    EXPECT_EQ((768 - 256) / 2, window->top);
    EXPECT_EQ(main, window->owner);
    EXPECT_FALSE(mainEnabled) << "the main window takes input while the name window is open";
    EXPECT_EQ(0u, window->style & (kWsMaximizeBox | kWsThickFrame));
    ASSERT_EQ(7u, controls.size());
    const char* kinds[] = {"LISTBOX", "STATIC", "EDIT", "BUTTON", "BUTTON", "BUTTON", "BUTTON"};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlLayout& layout = kNameChoiceLayout.controls[i];
        ASSERT_TRUE(controls[i]) << layout.formName;
        EXPECT_EQ(kinds[i], controls[i]->className) << layout.formName;
        EXPECT_EQ(layout.left, controls[i]->left) << layout.formName;
        EXPECT_EQ(layout.top, controls[i]->top) << layout.formName;
        EXPECT_EQ(layout.width, controls[i]->width) << layout.formName;
        EXPECT_EQ(layout.height, controls[i]->height) << layout.formName;
        EXPECT_EQ(layout.text, controls[i]->text) << layout.formName;
    }
    // The fourth control, index 3, is the first-level radio button.
    EXPECT_EQ(std::string(texts::kRadioFirstLevel), controls[3]->text);
    // The candidate list is unsorted, so candidates keep the order in which the program adds them.
    EXPECT_EQ(0u, controls[0]->style & kLbsSort);
    EXPECT_TRUE(mainEnabledAfter);
}

}  // namespace

namespace {

// What the user does on the main window while a modal wait is in progress, delivered as the
// wait's own message loop would deliver it: a drop, the three buttons, double-clicks on the
// label and the list, a close request. Tells what ran of it; empty when all was dropped.
std::string ActOnMainWindow(WindowHandle main) {
    std::size_t windows = host::TopLevelWindows().size();
    std::size_t boxes = host::MessageBoxes().size();
    std::size_t dialogs = host::OpenFileDialogs().size();
    std::size_t processes = host::StartedProcesses().size();
    SendMessageA(main, kWmDropFiles, reinterpret_cast<WParam>(host::MakeDrop({"C:\\x\\b.exe"})), 0);
    for (int button : {kButtonRepairId, kButtonBackupId, kButtonRestoreId}) {
        SendMessageA(main, kWmCommand, MakeCommand(button, kBnClicked), 0);
    }
    SendMessageA(main, kWmCommand, MakeCommand(kLabelDropId, kStnDblClk), 0);
    SendMessageA(main, kWmCommand, MakeCommand(kEntryListId, kLbnDblClk), 0);
    // If the close request were handled, the main window would go and the window count would
    // change.
    SendMessageA(main, kWmClose, 0, 0);
    std::string ran;
    if (host::TopLevelWindows().size() != windows) {
        ran += "a window opened or closed; ";
    }
    if (host::MessageBoxes().size() != boxes) {
        ran += "a message box: " + host::MessageBoxes().back().text + "; ";
    }
    if (host::OpenFileDialogs().size() != dialogs) {
        ran += "a file dialog; ";
    }
    if (host::StartedProcesses().size() != processes) {
        ran += "a process; ";
    }
    return ran;
}

// A drop on the main window while its name-choice window is open opened a second one: closing
// it enabled the main window under the first, whose "使用" then wrote nothing. Now whatever
// reaches the main window during any modal wait of the program is dropped (the drop released),
// and the open window goes on as if nothing had come.
TEST_F(Entries, ActionsDuringAModalWaitAreDropped) {
    struct Case {
        const char* label;
        std::vector<Step> steps;
        std::vector<std::string> messages;
    };
    // The marker stays when act never runs, so a hook that was never reached fails the
    // empty-string check.
    std::string ran = "<never reached>";
    // Once only: what the actions start may wait modally in turn.
    auto act = [&ran] {
        if (ran == "<never reached>") {
            // Set before acting, so that when a modal wait the actions start calls act again, it
            // finds the marker changed and returns.
            ran = "<acting>";
            ran = ActOnMainWindow(Main());
        }
    };
    // Each case reaches a different modal wait: the name-choice window, a message box from repair,
    // the file dialog, and the registry editor that backup runs.
    const std::vector<Case> cases = {
        {"the name-choice window",
         {Drop({"C:\\x\\a.exe"}), [&] { act(); }, Name("A"), Use()},
         {texts::kInstallSucceeded}},
        {"a message box",
         {[&] {
             host::SetMessageBoxHook([&](const host::MessageBoxCall&) { act(); });
             host::Click(Main(), kButtonRepairId);
             host::SetMessageBoxHook(nullptr);
         }},
         {texts::kRepairDone}},
        {"the file dialog",
         {[&] {
             // No dialog answer is queued here, and no message is expected after the dialog.
             host::SetOpenFileDialogHook(act);
             host::DoubleClick(Main(), kLabelDropId);
             host::SetOpenFileDialogHook(nullptr);
         }},
         {}},
        {"a run of the registry editor",
         {[] { host::Click(Main(), kButtonBackupId); }},
         {texts::kBackupFailed}},
    };
    for (const Case& c : cases) {
        ran = "<never reached>";
        host::ResetPlatform();
        // The runner is set in every case but is reached only when backup starts the registry
        // editor; it reports a successful start.
        host::SetProcessRunner([&](const host::ProcessCall&) {
            act();
            return true;
        });
        Run(c.steps);
        // Empty means act ran and none of the actions had any visible effect.
        EXPECT_EQ("", ran) << c.label;
        EXPECT_EQ(c.messages, Messages()) << c.label;
        EXPECT_EQ(0u, host::OpenDropCount()) << c.label << ": drops not released";
        // Only the name-choice case installs A; no other case may leave A's command key.
        EXPECT_EQ(c.label == cases.front().label, sandbox::KeyExists(kShell + "\\A\\command"))
            << c.label << ": the entry of the name-choice window";
    }
}

}  // namespace
