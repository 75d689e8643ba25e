// Names that only UTF-8 can hold (Korean, symbols and emoji outside code page 936), and the
// longest legal ones, through the whole program: listed, deleted, installed and used as the run
// folder exactly as they are, never as a look-alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CommandLine.h"
#include "common/Texts.h"
#include "host/EntriesFixture.h"
#include "host/FileViewFixture.h"
#include "platform/CodePage.h"
#include "platform/Console.h"
#include "support/Sandbox.h"

namespace {

using namespace entries;

// A first-level name of 255 Chinese characters, the longest a key name can be: 765 bytes.
std::string LongestChineseName() {
    // Each "长" adds three UTF-8 bytes, so the 255 rounds build a name of 765 bytes.
    std::string name;
    for (int i = 0; i < 255; ++i) {
        name += "长";
    }
    return name;
}

// Runs the entry-list scenarios of the Entries fixture, but only where the process code page is
// UTF-8.
class AnyName : public Entries {
  protected:
    void SetUp() override {
        Entries::SetUp();
        // Aborts the test at once under any other code page, where names such as the Korean or
        // emoji ones could not be held whole and every later check would compare converted
        // look-alikes.
        ASSERT_EQ(kCodePageUtf8, GetACP());
    }

    // The listed names, in sorted order: the order the registry hands them out in is not the
    // point here.
    static std::vector<std::string> Names() {
        // Only the name half of each listed pair is kept; the rest of the item does not matter
        // here.
        std::vector<std::string> names;
        for (const auto& item : Listed()) {
            names.push_back(item.first);
        }
        // Sorting lets the test compare with a sorted expected list, whatever order enumeration
        // gave.
        std::sort(names.begin(), names.end());
        return names;
    }

    static void Seed(const std::string& shell, const std::string& name) {
        // Creates the entry by way of its command subkey, whose default value is a quoted
        // executable path.
        sandbox::SetText(shell + "\\" + name + "\\command", "", "\"C:\\x.exe\"");
    }
};

// Five names, each tried directly below the menu key and below the cascade key: ten deletions in
// all.
TEST_F(AnyName, EntriesAreListedAndDeletedExactlyAtBothLevels) {
    const std::string ask = texts::kDeleteQuestionPrefix;
    const std::string asked = texts::kDeleteQuestionSuffix;
    const std::string done = texts::kDeletedPrefix;
    // Differs from "Open ✔ here" in one character, so a delete that used a converted name would
    // remove the wrong entry.
    const std::string lookAlike = "Open ? here";
    for (const std::string& name :
         {std::string("여기서 열기"), std::string("Open ✔ here"), std::string("😀 Emoji"),
          std::string("Open ? here"), LongestChineseName()}) {
        for (const std::string& shell : {kShell, kCascadeShell}) {
            SCOPED_TRACE(name + " below " + shell);
            // Starts each name and level from an empty registry and no earlier messages, so lists
            // and messages hold only this round's work.
            host::ResetPlatform();
            // The look-alike pair is always there: deleting one leaves the other.
            const std::string other = name == lookAlike ? "Open ✔ here" : lookAlike;
            Seed(shell, other);
            Seed(shell, name);
            // The OK answers the delete question so the delete goes ahead.
            host::AnswerMessageBoxes({kIdOk});
            std::vector<std::string> before;
            std::vector<std::string> after;
            // The three steps run in order inside the program: list, double-click the named item,
            // list again.
            Run({[&] { before = Names(); }, DoubleClickItem(name), [&] { after = Names(); }});

            std::vector<std::string> expected = {other, name};
            // Below the cascade key the list also shows "ShortCut", so it joins the expected
            // names.
            if (shell == kCascadeShell) {
                expected.push_back("ShortCut");
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(expected, before);
            // The question and the notice both carry the full name; a converted name would fail
            // here.
            EXPECT_EQ(
                (std::vector<std::string>{ask + name + asked, done + name + texts::kDeletedSuffix}),
                Messages());
            EXPECT_FALSE(sandbox::KeyExists(shell + "\\" + name));
            EXPECT_TRUE(sandbox::KeyExists(shell + "\\" + other + "\\command"));
            // After the delete, the expected list is the one before minus exactly this name.
            expected.erase(std::find(expected.begin(), expected.end(), name));
            EXPECT_EQ(expected, after);
        }
    }
}

// Each case drops one file, runs its own steps in the name window, and checks the keys and values
// written.
TEST_F(AnyName, InstallingWritesExactlyTheNamesAndPathsGiven) {
    struct Case {
        const char* label;
        std::string dropped;
        std::function<void()> prepare;
        std::vector<Step> steps;
        std::string key;
        std::string executable;
        // The names the name window offers, in its order.
        std::vector<std::string> candidates;
    };
    const std::string chineseFolder = "C:\\我的 工具\\记事本.exe";
    const std::string foreignFolder = "C:\\도구 ✔ 😀\\app.exe";
    const std::string shortcut = "C:\\桌面\\快捷 方式.lnk";
    for (const Case& c : {
             // The candidate "记事本" is the dropped file's name without ".exe"; Name types it and
             // Use installs it below the menu key.
             Case{"from a folder named in Chinese",
                  chineseFolder,
                  [] {},
                  {Name("记事本"), Use()},
                  kShell + "\\记事本",
                  chineseFolder,
                  {"记事本"}},
             Case{"from a folder named outside code page 936, with a Korean description",
                  foreignFolder,
                  [&] { AddApp(foreignFolder, "메모장 😀", "Notes ✔"); },
                  {[] { host::SelectItem(NameWindow(), kCandidateListId, 0); }, Use()},
                  kShell + "\\메모장 😀",
                  foreignFolder,
                  {"메모장 😀", "Notes ✔", "app"}},
             Case{"a shortcut with a Chinese name, its own name chosen",
                  shortcut,
                  [&] {
                      // The shortcut points at the file in the foreign folder, which gets content
                      // so it exists; the candidates become its file name "app" and the shortcut's
                      // own name, and index 1 picks "快捷 方式".
                      host::AddShortcut(shortcut, foreignFolder);
                      host::WriteFile(foreignFolder, "MZ");
                  },
                  {[] { host::SelectItem(NameWindow(), kCandidateListId, 1); }, SecondLevel(),
                   Use()},
                  kCascadeShell + "\\快捷 方式",
                  foreignFolder,
                  {"app", "快捷 方式"}},
             Case{"an emoji typed into the name box",
                  chineseFolder,
                  [] {},
                  {Name("😀😀 ✔"), SecondLevel(), Use()},
                  kCascadeShell + "\\😀😀 ✔",
                  chineseFolder,
                  {"记事本"}},
         }) {
        // Every case starts from a reset platform, then prepare adds whatever the drop needs.
        SCOPED_TRACE(c.label);
        host::ResetPlatform();
        c.prepare();
        std::vector<std::string> candidates;
        // Candidates are read right after the drop, before the case's own steps change the
        // selection.
        std::vector<Step> steps = {Drop({c.dropped}), [&] { candidates = Candidates(); }};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        Run(steps);
        EXPECT_EQ(c.candidates, candidates);
        EXPECT_EQ((std::vector<std::string>{texts::kInstallSucceeded}), Messages());
        // The entry key's default value is empty.
        EXPECT_EQ("", Text(c.key, ""));
        // The command holds the executable path in quotes; the Icon value holds it bare.
        EXPECT_EQ("\"" + c.executable + "\"", Text(c.key + "\\command", ""));
        EXPECT_EQ(c.executable, Text(c.key, "Icon"));
        // The name is the text after the last backslash: kCascadeShell + "\\快捷 方式" gives "快捷 方式".
        const std::string name = c.key.substr(c.key.rfind('\\') + 1);
        // rfind with position 0 tests for a prefix: only entries below the cascade key carry a
        // MUIVerb equal to their name, and the others give "<absent>".
        EXPECT_EQ(c.key.rfind(kCascadeShell, 0) == 0 ? name : "<absent>", Text(c.key, "MUIVerb"));
    }
}

TEST_F(AnyName, ARunFolderNamedOutsideCodePage936IsUsedExactly) {
    const std::string folder = "C:\\도구 ✔ 😀";
    const std::string backup = folder + "\\Backup.reg";
    // The module path places the program, and with it the run folder, in a folder whose name UTF-8
    // alone can hold.
    host::SetModuleFileName(folder + "\\Ventrix.exe");
    host::SetWindowsDirectory("C:\\windows");
    const std::string menu = texts::kShellKeyPath;
    const std::string file = "Windows Registry Editor Version 5.00\r\n\r\n[" + menu + "]\r\n";
    // The editor writes its export to the file its command line names, and notes what it
    // would import.
    std::optional<std::string> imported;
    host::SetProcessRunner([&](const host::ProcessCall& call) {
        std::size_t open = call.commandLine.find('"');
        std::string named =
            call.commandLine.substr(open + 1, call.commandLine.find('"', open + 1) - open - 1);
        if (call.commandLine.rfind("Regedit /E", 0) == 0) {
            host::AdvanceClock(10000000);
            host::WriteFile(named, file);
        } else {
            imported = host::FileBytes(named);
        }
        return true;
    });
    // One OK for each of the three result messages.
    host::AnswerMessageBoxes({kIdOk, kIdOk, kIdOk});
    // The restore follows the backup, so it reads the Backup.reg that the backup left in the run
    // folder.
    Run({[] { host::Click(Main(), kButtonRepairId); }, [] { host::Click(Main(), kButtonBackupId); },
         [] { host::Click(Main(), kButtonRestoreId); }});

    // The program sets the run folder as its current directory, with a trailing backslash.
    EXPECT_EQ(folder + "\\", host::CurrentDirectory());
    // Repair points the cascade entry's icon at the program in its real folder.
    EXPECT_EQ(folder + "\\Ventrix.exe", Text(kCascade, "Icon"));
    EXPECT_EQ(
        (std::vector<std::string>{texts::kRepairDone, texts::kBackupDone, texts::kRestoreDone}),
        Messages());
    // Backup and restore each start the editor once; repair starts none.
    EXPECT_EQ(2u, host::StartedProcesses().size());
    EXPECT_EQ(std::optional<std::string>(file), host::FileBytes(backup));
    // The import got the exported bytes unchanged, so the restore read the Backup.reg in the run
    // folder.
    EXPECT_EQ(std::optional<std::string>(file), imported) << "what was read from " << backup;
}

// The command line takes such names as arguments and writes them whole, in its JSON too.
TEST_F(AnyName, TheCommandLineTakesAndWritesThemWhole) {
    const std::string tool = "C:\\도구 ✔\\편집기.exe";
    // The tool file needs content so that add finds it.
    host::WriteFile(tool, "MZ");
    // The look-alike is there before the add, which must not take it for "Open ✔ here".
    Seed(kShell, "Open ? here");
    ASSERT_EQ(kExitDone, RunCommandLine({"add", tool, "--name", "Open ✔ here"}, kOwnPath));
    ASSERT_EQ(kExitDone,
              RunCommandLine({"add", tool, "--name", "😀 Emoji", "--level", "2"}, kOwnPath));
    // The output written so far is skipped, so only the list's JSON is parsed.
    const std::size_t before = host::WrittenText(Stream::Output).size();
    ASSERT_EQ(kExitDone, RunCommandLine({"list", "--json"}, kOwnPath));
    nlohmann::json listed = nlohmann::json::parse(host::WrittenText(Stream::Output).substr(before));
    std::vector<std::string> names;
    for (const auto& entry : listed) {
        names.push_back(entry["name"]);
        // Only the level-2 entry is checked further: its command is the quoted tool path and its
        // verb its name.
        if (entry["name"] == "😀 Emoji") {
            EXPECT_EQ("\"" + tool + "\"", entry["command"]);
            EXPECT_EQ("😀 Emoji", entry["verb"]);
        }
    }
    std::sort(names.begin(), names.end());
    // The list covers both levels, so the cascade's "ShortCut" key is among the names.
    EXPECT_EQ((std::vector<std::string>{"Open ? here", "Open ✔ here", "ShortCut", "😀 Emoji"}),
              names);
    // Deleting by the ✔ name must leave the "?" entry.
    EXPECT_EQ(kExitDone, RunCommandLine({"delete", "Open ✔ here"}, kOwnPath));
    EXPECT_TRUE(sandbox::KeyExists(kShell + "\\Open ? here"));
    EXPECT_FALSE(sandbox::KeyExists(kShell + "\\Open ✔ here"));
}

// Shortcuts into the program folders and System32, with names only UTF-8 holds, come out as
// Explorer sees them through both front ends, byte for byte; a target that is no file is
// refused by its whole name.
class AnyNameFileView : public fileview::FileView {
  protected:
    void SetUp() override {
        fileview::FileView::SetUp();
        // As in AnyName, every case needs the UTF-8 code page.
        ASSERT_EQ(kCodePageUtf8, GetACP());
    }
};

// Four shortcut targets, each offered by drop and by the command line's add.
TEST_F(AnyNameFileView, ShortcutsAsExplorerSeesThem) {
    const std::string link = "C:\\Users\\이름\\바탕 화면\\도구 ✔ 😀.lnk";
    struct Case {
        const char* label;
        std::string target;     // as the link stores it
        std::string installed;  // empty: refused
        std::string name;       // the entry's name, or the file name the refusal names
    };
    for (const Case& c : {
             Case{"into Program Files", "%ProgramFiles%\\도구 ✔ 😀\\앱 😀.exe",
                  "C:\\Program Files\\도구 ✔ 😀\\앱 😀.exe", "메모장 ✔ 😀 64"},
             Case{"into System32, where only it is", "%SystemRoot%\\System32\\도구 ✔.exe",
                  "C:\\Windows\\System32\\도구 ✔.exe", "시스템 도구 ✔"},
             Case{"to a drive that is not there", "Q:\\없는 드라이브\\도구 ✔ 😀.exe", "",
                  "도구 ✔ 😀.exe"},
             Case{"to a 64-bit program gone, its 32-bit twin left",
                  "%ProgramFiles%\\도구 ✔ 😀\\사라진 😀.exe", "", "사라진 😀.exe"},
         }) {
        // false drops the link; true adds it through VentrixCmd.
        for (bool commandLine : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (commandLine ? ", VentrixCmd add" : ", dropped"));
            // Fresh gives every pass an empty starting state.
            Fresh();
            // The second argument of Program is the name the entry should take; each Program call
            // adds one program file.
            fileview::Program("C:\\Program Files\\도구 ✔ 😀\\앱 😀.exe", "메모장 ✔ 😀 64");
            fileview::Program("C:\\Program Files (x86)\\도구 ✔ 😀\\앱 😀.exe", "메모장 32");
            // "사라진 😀.exe" exists only below Program Files (x86), so a link naming it by
            // %ProgramFiles% is refused even though the 32-bit copy is present.
            fileview::Program("C:\\Program Files (x86)\\도구 ✔ 😀\\사라진 😀.exe", "사라진 32");
            // This tool exists only in System32.
            fileview::Program("C:\\Windows\\System32\\도구 ✔.exe", "시스템 도구 ✔");
            fileview::Shortcut(link, c.target);
            // Either front end gives back what it showed.
            fileview::Offer offer = commandLine ? Added(link) : Dropped(link);
            if (c.installed.empty()) {
                // A refusal must name the target's whole file name.
                ExpectRefused(offer, c.name, commandLine);
            } else {
                EXPECT_EQ(std::vector<std::string>{texts::kInstallSucceeded}, offer.shown);
                // The entry takes the name given to Program for the installed file.
                ExpectInstalled(c.name, c.installed);
            }
        }
    }
}

}  // namespace
