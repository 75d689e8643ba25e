// Backup and restore through the registry editor, the question on closing, and the check of
// what a backup file may hold.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "backup/BackupFile.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "platform/host/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "registry/OwnedKey.h"
#include "support/HostileKeyLines.h"
#include "support/Sandbox.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"

namespace {

using namespace platform;
namespace host = platform::host;
using Items = std::vector<std::pair<std::string, LParam>>;

// The menu key as the program's texts give it.
const std::string kShell = texts::kShellKeyPath;
// The key the export command line names, spelled with a lower-case "background"; registry key
// names ignore letter case.
const std::string kExportKey =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\background\\shell";

// Converts through the active code page to UTF-16 and writes each unit low byte first: "A" becomes
// "A" then a zero byte; bom prefixes FF FE.
std::string Utf16(const std::string& text, bool bom) {
    std::string bytes = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : host::AnsiToWide(text)) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A well-formed 5.00 export: the menu key and one entry with its Icon and quoted command.
const std::string kGoodExport =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell]\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell\\记事本]\r\n"
    "@=\"\"\r\n\"Icon\"=\"C:\\\\a b\\\\x.exe\"\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell\\记事本\\command]\r\n"
    "@=\"\\\"C:\\\\a b\\\\x.exe\\\"\"\r\n";

class Backup : public ::testing::Test {
  protected:
    void SetUp() override { host::ResetPlatform(); }
    void TearDown() override {
        // Each run must close every key and process handle it opened.
        EXPECT_EQ(0u, host::OpenKeyHandleCount()) << "registry keys left open";
        EXPECT_EQ(0u, host::OpenProcessHandleCount()) << "process handles left open";
    }

    // The first top-level window, or null once none is left.
    static WindowHandle Main() {
        std::vector<WindowHandle> windows = host::TopLevelWindows();
        return windows.empty() ? nullptr : windows.front();
    }

    // Runs the program, presses `button`, then closes the main window declining the backup.
    std::vector<std::string> Press(int button, Items* listed = nullptr) {
        // Counts only the messages the button caused, so messages from closing are left out.
        std::size_t shown = 0;
        host::SetUserSteps({[&] {
            host::Click(Main(), button);
            shown = host::MessageBoxes().size();
            if (listed != nullptr) {
                *listed = host::ListItems(GetControl(Main(), kEntryListId));
            }
            // Answer 2, the same Cancel value the closing test uses, declines the backup offered
            // on closing.
            host::AnswerMessageBoxes({2});
            host::PressCloseBox(Main());
        }});
        // The user steps run while RunProgram runs, and the program must exit with 0.
        EXPECT_EQ(0, host::RunProcess(RunProgram).exitCode);
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < shown; ++i) {
            texts.push_back(host::MessageBoxes()[i].text);
        }
        return texts;
    }

    // A registry editor that writes `bytes` to the file its export names.
    static void EditorWrites(const std::string& bytes) {
        // bytes is copied into the runner; only a command line starting "Regedit /E" writes, to
        // the path between its first two quotes, and every call reports a start.
        host::SetProcessRunner([bytes](const host::ProcessCall& call) {
            std::size_t open = call.commandLine.find('"');
            std::size_t close = call.commandLine.find('"', open + 1);
            if (call.commandLine.rfind("Regedit /E", 0) == 0) {
                // One second on, since 36000000000 ticks make an hour below.
                host::AdvanceClock(10000000);
                host::WriteFile(call.commandLine.substr(open + 1, close - open - 1), bytes);
            }
            return true;
        });
    }
};

TEST_F(Backup, CommandLinesNameTheEditorAndTheFileInFull) {
    struct Case {
        std::string module;
        std::string file;
    };
    for (const Case& c : {Case{"C:\\Tools\\Ventrix.exe", "C:\\Tools\\Backup.reg"},
                          Case{"C:\\Ventrix.exe", "C:\\Backup.reg"},
                          Case{"C:\\My Tools\\Ventrix.exe", "C:\\My Tools\\Backup.reg"}}) {
        // Each module path starts from a reset platform.
        host::ResetPlatform();
        host::SetModuleFileName(c.module);
        host::SetWindowsDirectory("C:\\windows");
        EditorWrites(kGoodExport);
        // An older Backup.reg that the export must replace.
        host::WriteFile(c.file, "old");
        Press(kButtonBackupId);
        Press(kButtonRestoreId);
        std::vector<host::ProcessCall> calls = host::StartedProcesses();
        ASSERT_EQ(2u, calls.size()) << c.module;
        // The export goes to a private file first, and from there to Backup.reg; the import
        // reads a private copy of the file.
        EXPECT_EQ("C:\\windows\\regedit.exe", calls[0].application);
        // The editor exports into Ventrix-4242-1 under the Windows Temp folder, with two blanks
        // after /E and the export key after the quoted path.
        EXPECT_EQ("Regedit /E  \"C:\\windows\\Temp\\Ventrix-4242-1\\Backup.reg\" " + kExportKey,
                  calls[0].commandLine);
        // The export ends up in Backup.reg beside the module, replacing "old".
        EXPECT_EQ(std::optional<std::string>(kGoodExport), host::FileBytes(c.file)) << c.module;
        EXPECT_EQ("C:\\windows\\regedit.exe", calls[1].application);
        // The import also uses Ventrix-4242-1: the folder is gone after each run, so the name is
        // free again.
        EXPECT_EQ("Regedit /S  \"C:\\windows\\Temp\\Ventrix-4242-1\\Backup.reg\"",
                  calls[1].commandLine);
    }
}

TEST_F(Backup, BackupReportsWhatTheEditorLeft) {
    struct Case {
        const char* label;
        bool starts;
        bool writes;
        std::string bytes;
        bool oldFile;
        const char* message;
    };
    for (const Case& c : {
             Case{"written", true, true, kGoodExport, false, texts::kBackupDone},
             Case{"written over an old one", true, true, kGoodExport, true, texts::kBackupDone},
             Case{"nothing written", true, false, "", false, texts::kBackupFailed},
             Case{"only an old file", true, false, "", true, texts::kBackupFailed},
             Case{"an empty file", true, true, "", false, texts::kBackupFailed},
             Case{"the editor does not start", false, false, "", true, texts::kBackupFailed},
         }) {
        host::ResetPlatform();
        if (c.oldFile) {
            host::WriteFile("C:\\Tools\\Backup.reg", "old");
            // The old file is an hour older than the run, so an editor that writes nothing leaves
            // only stale content.
            host::AdvanceClock(36000000000ULL);  // an hour later
        }
        if (c.writes) {
            EditorWrites(c.bytes);
        } else {
            // This editor writes nothing; c.starts decides whether it reports a start.
            host::SetProcessRunner([&c](const host::ProcessCall&) { return c.starts; });
        }
        EXPECT_EQ(std::vector<std::string>{c.message}, Press(kButtonBackupId)) << c.label;
        bool success = std::string(c.message) == texts::kBackupDone;
        // Success shows the information icon and failure the hand icon, and both are task modal.
        EXPECT_EQ((success ? kMbIconInformation : kMbIconHand) | kMbTaskModal,
                  host::MessageBoxes()[0].flags)
            << c.label;
    }
}

TEST_F(Backup, RestoreChecksTheFileFirst) {
    struct Case {
        const char* label;
        std::optional<std::string> file;
        bool starts;
        const char* message;
        bool runs;
        bool refreshed;
    };
    for (const Case& c : {
             // "the editor does not start" still counts one process, but nothing is refreshed;
             // UTF-16 without its mark is refused before the editor runs.
             Case{"a good backup", kGoodExport, true, texts::kRestoreDone, true, true},
             Case{"no backup file", std::nullopt, true, texts::kRestoreNoFile, false, false},
             Case{"a key outside the menu",
                  kGoodExport +
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n",
                  true, texts::kRestoreForeignKeys, false, false},
             Case{"the editor does not start", kGoodExport, false, texts::kRestoreFailed, true,
                  false},
             Case{"UTF-16 without its byte order mark", Utf16(kGoodExport, false), true,
                  texts::kRestoreForeignKeys, false, false},
         }) {
        // Backup.reg is written only in the cases that have one.
        host::ResetPlatform();
        if (c.file) {
            host::WriteFile("C:\\Tools\\Backup.reg", *c.file);
        }
        // What the import brings, and a key that only a refresh would show. The editor a
        // 32-bit program starts on 64-bit Windows is the 32-bit one, which writes in its own
        // view: the keys a restore may name are shared by both views, so the program (which
        // reads the 64-bit one) lists what it wrote.
        host::SetProcessRunner([&c](const host::ProcessCall&) {
            // A started editor stands in for the import by making key "Imported" below the menu
            // key.
            if (c.starts) {
                OwnedKey imported;
                // OwnedKey receives the handle, and TearDown shows it is closed again.
                EXPECT_EQ(kErrorSuccess,
                          RegCreateKeyA(RootKey(Root::LocalMachine),
                                        (std::string(texts::kShellValuePath) + "Imported").c_str(),
                                        imported.Receive()));
            }
            // A false return means the editor did not start.
            return c.starts;
        });
        Items listed;
        // The list is read right after the click, so it shows whether the restore refreshed it.
        std::vector<std::string> messages = Press(kButtonRestoreId, &listed);
        EXPECT_EQ(std::vector<std::string>{c.message}, messages) << c.label;
        EXPECT_EQ(c.runs ? 1u : 0u, host::StartedProcesses().size()) << c.label;
        // A refreshed list holds "Imported" with item data 1; otherwise the list is empty.
        EXPECT_EQ((c.refreshed ? Items{{"Imported", 1}} : Items{}), listed) << c.label;
    }
}

// What the registry editor saw of the file its command line named, while it ran.
struct EditorSaw {
    // The path between the first two quotes of the command line.
    std::string file;
    std::optional<std::string> bytes;
    std::optional<std::string> folderSecurity;  // of the folder the file lies in
};

// A registry editor that notes what it sees; `during` runs first, as whatever else runs at the
// moment the editor starts, and an export then writes `exported` to the file named.
void EditorSees(std::vector<EditorSaw>* seen, std::function<void()> during = nullptr,
                std::optional<std::string> exported = std::nullopt) {
    // Captures the vector pointer, during and exported by value, so they outlive the call.
    host::SetProcessRunner([=](const host::ProcessCall& call) {
        // during runs before the file is read, the point at which a swapped file would show.
        if (during) {
            during();
        }
        std::size_t open = call.commandLine.find('"');
        std::size_t close = call.commandLine.find('"', open + 1);
        std::string file = call.commandLine.substr(open + 1, close - open - 1);
        // Only an export writes; an import just records what it finds.
        if (exported && call.commandLine.rfind("Regedit /E", 0) == 0) {
            host::AdvanceClock(10000000);
            host::WriteFile(file, *exported);
        }
        // The folder is the path up to the last backslash.
        std::size_t last = file.rfind('\\');
        seen->push_back(
            EditorSaw{file, host::FileBytes(file), host::FolderSecurity(file.substr(0, last))});
        return true;
    });
}

// A protected DACL giving full access, inherited by files and subfolders, to built-in
// administrators and to the system only.
const std::string kPrivateSecurity = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
const std::string kSystemTemp = "C:\\windows\\Temp";

// What a restore file may be besides a plain file: a pipe or a server that answers the check
// with one file and the editor with another, or a link repointed once the check has read it.
// The editor imports a private copy of the bytes that were checked, in a folder of its own
// under the system's Temp that only administrators and the system may open, and both are gone
// afterwards; the path given is read once.
TEST_F(Backup, RestoreImportsAPrivateCopyOfTheCheckedBytes) {
    const std::string path = "C:\\Tools\\Backup.reg";
    // A file that names a key outside the menu.
    const std::string planted =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]"
        "\r\n\"x\"=\"C:\\\\planted.exe\"\r\n";
    struct Case {
        const char* label;
        std::function<void()> plant;
        std::function<void()> during;  // at the moment the editor starts
    };
    for (const Case& c : {
             // The swap and the repointed link act only when the editor starts, after the check;
             // the pipe serves the good file to its first reader and the planted one to the next.
             Case{"a plain file", [&] { host::WriteFile(path, kGoodExport); }, nullptr},
             Case{"a plain file swapped when the editor starts",
                  [&] { host::WriteFile(path, kGoodExport); },
                  [&] {
                      host::RemoveFile(path);
                      host::WriteFile(path, planted);
                  }},
             Case{"a pipe serving a harmless file, then another",
                  [&] {
                      host::ServeFile(path, {kGoodExport, planted});
                  },
                  nullptr},
             Case{"a link repointed when the editor starts",
                  [&] {
                      host::WriteFile("C:\\Users\\Public\\good.reg", kGoodExport);
                      host::WriteFile("C:\\Users\\Public\\evil.reg", planted);
                      host::AddReparsePoint(path, "C:\\Users\\Public\\good.reg");
                  },
                  [&] {
                      host::RemoveFile(path);
                      host::AddReparsePoint(path, "C:\\Users\\Public\\evil.reg");
                  }},
         }) {
        // Every case starts from a reset platform.
        host::ResetPlatform();
        c.plant();
        std::vector<EditorSaw> seen;
        EditorSees(&seen, c.during);
        EXPECT_EQ(std::vector<std::string>{texts::kRestoreDone}, Press(kButtonRestoreId))
            << c.label;
        // The editor runs exactly once.
        ASSERT_EQ(1u, seen.size()) << c.label;
        // The editor saw the bytes that passed the check, whatever the path led to by then.
        EXPECT_EQ(std::optional<std::string>(kGoodExport), seen[0].bytes) << c.label;
        // A prefix test: the file lies below the system's Temp.
        EXPECT_EQ(0u, seen[0].file.rfind(kSystemTemp + "\\", 0)) << c.label << ": " << seen[0].file;
        EXPECT_EQ(std::optional<std::string>(kPrivateSecurity), seen[0].folderSecurity)
            << c.label << ": " << seen[0].file;
        // Nothing is left below the system's Temp.
        EXPECT_EQ(std::vector<std::string>{}, host::PathsBelow(kSystemTemp)) << c.label;
    }
}

// A private folder is made new: a name that is taken (a junction planted there, a folder) is
// passed over, and what was planted is left as it was.
TEST_F(Backup, ThePrivateFolderIsNeverOneThatWasThere) {
    // The first two names the program would try are taken, so it must reach -3.
    const std::string taken = kSystemTemp + "\\Ventrix-4242-1";
    const std::string alsoTaken = kSystemTemp + "\\Ventrix-4242-2";
    // A junction to the public folder at the first name.
    ASSERT_TRUE(host::AddReparsePoint(taken, "C:\\Users\\Public"));
    // A plain folder at the second name, with default security.
    ASSERT_TRUE(CreateDirectoryA(alsoTaken.c_str(), nullptr));
    host::WriteFile("C:\\Tools\\Backup.reg", kGoodExport);
    std::vector<EditorSaw> seen;
    EditorSees(&seen);
    EXPECT_EQ(std::vector<std::string>{texts::kRestoreDone}, Press(kButtonRestoreId));
    ASSERT_EQ(1u, seen.size());
    // The program passes over -1 and -2 and makes -3.
    EXPECT_EQ(kSystemTemp + "\\Ventrix-4242-3\\Backup.reg", seen[0].file);
    EXPECT_EQ(std::optional<std::string>(kPrivateSecurity), seen[0].folderSecurity);
    // Both planted paths are still there, and nothing else is.
    EXPECT_EQ((std::vector<std::string>{alsoTaken, taken}), host::PathsBelow(kSystemTemp));
    // The plain folder keeps the empty security it had; the program changes nothing there.
    EXPECT_EQ(std::optional<std::string>(""), host::FolderSecurity(alsoTaken));
    // Nothing was written through the junction.
    EXPECT_EQ(std::vector<std::string>{}, host::PathsBelow("C:\\Users\\Public"));
}

// The program's folder may be writable by others, who can put a hard link or a reparse point
// where Backup.reg goes. The editor exports into the private folder; Backup.reg is then written
// only when it is a file of its own, and a link is refused, whatever it leads to, and left
// as it was.
TEST_F(Backup, BackupWritesBackupRegOnlyWhenItIsAFileOfItsOwn) {
    const std::string path = "C:\\Tools\\Backup.reg";
    const std::string secret = "C:\\Windows\\System32\\config\\secret.dat";
    // The refusal names the full Backup.reg path.
    const std::string refused = text::Format(texts::kBackupFileLinked, {path});
    struct Case {
        const char* label;
        std::function<void()> plant;
        std::vector<std::string> messages;
        std::optional<std::string> backupAfter;
    };
    for (const Case& c : {
             // A link's own content is left: a hard link still reads "secret", and a link to a
             // missing file still leads to no file.
             Case{"no Backup.reg", [] {}, {texts::kBackupDone}, kGoodExport},
             Case{"an old Backup.reg",
                  [&] { host::WriteFile(path, "old"); },
                  {texts::kBackupDone},
                  kGoodExport},
             Case{"a hard link to another file",
                  [&] { host::AddHardLink(path, secret); },
                  {refused},
                  "secret"},
             Case{"a reparse point to another file",
                  [&] { host::AddReparsePoint(path, secret); },
                  {refused},
                  "secret"},
             Case{"a reparse point to no file yet",
                  [&] { host::AddReparsePoint(path, "C:\\Windows\\System32\\planted.dll"); },
                  {refused},
                  std::nullopt},
         }) {
        host::ResetPlatform();
        // The secret file exists before plant, since a hard link to it needs it.
        host::WriteFile(secret, "secret");
        c.plant();
        // An hour passes, so anything the program writes is newer than what was planted.
        host::AdvanceClock(36000000000ULL);  // an hour later
        std::vector<EditorSaw> seen;
        // An editor that writes kGoodExport when it exports.
        EditorSees(&seen, nullptr, kGoodExport);
        EXPECT_EQ(c.messages, Press(kButtonBackupId)) << c.label;
        // The linked file keeps its bytes.
        EXPECT_EQ(std::optional<std::string>("secret"), host::FileBytes(secret)) << c.label;
        // No file appears where the reparse point led.
        EXPECT_EQ(std::nullopt, host::FileBytes("C:\\Windows\\System32\\planted.dll")) << c.label;
        EXPECT_EQ(c.backupAfter, host::FileBytes(path)) << c.label;
        ASSERT_EQ(1u, seen.size()) << c.label;
        EXPECT_EQ(0u, seen[0].file.rfind(kSystemTemp + "\\", 0)) << c.label << ": " << seen[0].file;
        EXPECT_EQ(std::optional<std::string>(kPrivateSecurity), seen[0].folderSecurity)
            << c.label << ": " << seen[0].file;
        EXPECT_EQ(std::vector<std::string>{}, host::PathsBelow(kSystemTemp)) << c.label;
    }
}

TEST_F(Backup, ClosingOffersTheBackup) {
    struct Case {
        const char* label;
        int answer;
        bool escape;
        bool editorWrites;
        std::vector<std::string> messages;
        bool linked = false;  // Backup.reg is a hard link to another file
    };
    const std::string linkedRefused =
        text::Format(texts::kBackupFileLinked, {"C:\\Tools\\Backup.reg"});
    for (const Case& c : {
             // Esc answers like the close box; Cancel starts nothing; a failed export or a linked
             // Backup.reg adds a second message.
             Case{"OK exports silently", kIdOk, false, true, {texts::kBackupBeforeClose}},
             Case{"OK by Esc", kIdOk, true, true, {texts::kBackupBeforeClose}},
             Case{"OK, the export fails",
                  kIdOk,
                  false,
                  false,
                  {texts::kBackupBeforeClose, texts::kBackupFailed}},
             Case{"OK, Backup.reg is a hard link",
                  kIdOk,
                  false,
                  true,
                  {texts::kBackupBeforeClose, linkedRefused},
                  true},
             Case{"Cancel", 2, false, true, {texts::kBackupBeforeClose}},
         }) {
        host::ResetPlatform();
        // Backup.reg is made a hard link to a file with different content.
        if (c.linked) {
            host::WriteFile("C:\\Data\\other.txt", "other");
            host::AddHardLink("C:\\Tools\\Backup.reg", "C:\\Data\\other.txt");
        }
        if (c.editorWrites) {
            EditorWrites(kGoodExport);
        }
        bool openDuringExport = false;
        // The runner is set inside the step, after the program started, so it can see whether the
        // main window still exists during the export.
        host::SetUserSteps({[&] {
            host::AnswerMessageBoxes({c.answer});
            if (c.editorWrites) {
                host::SetProcessRunner([&](const host::ProcessCall& call) {
                    // Records whether the main window is still there while the export runs.
                    openDuringExport = IsWindow(Main());
                    host::AdvanceClock(10000000);
                    std::size_t open = call.commandLine.find('"');
                    host::WriteFile(call.commandLine.substr(
                                        open + 1, call.commandLine.find('"', open + 1) - open - 1),
                                    kGoodExport);
                    // Only an export call reports a start.
                    return call.commandLine.rfind("Regedit /E", 0) == 0;
                });
            }
            // Esc or the close box, as the case says.
            c.escape ? host::PressEscape(Main()) : host::PressCloseBox(Main());
        }});
        host::ProcessEnd end = host::RunProcess(RunProgram);
        EXPECT_EQ(0, end.exitCode) << c.label;
        std::vector<std::string> texts;
        for (const host::MessageBoxCall& call : host::MessageBoxes()) {
            texts.push_back(call.text);
        }
        EXPECT_EQ(c.messages, texts) << c.label;
        // The first message is always the OK/Cancel question on closing.
        EXPECT_EQ(kMbOkCancel | kMbIconQuestion | kMbTaskModal, host::MessageBoxes()[0].flags);
        // The editor starts only after OK.
        EXPECT_EQ(c.answer == kIdOk ? 1u : 0u, host::StartedProcesses().size()) << c.label;
        EXPECT_EQ(c.answer == kIdOk && c.editorWrites, openDuringExport) << c.label;
        // The program closes its window in every case.
        EXPECT_TRUE(host::TopLevelWindows().empty()) << c.label;
        if (c.linked) {
            // The file behind the hard link is left as it was.
            EXPECT_EQ(std::optional<std::string>("other"), host::FileBytes("C:\\Data\\other.txt"));
        }
    }
}

// Each file is checked against the menu key with NamesOnlyKeysBelow; the label tells why it passes
// or fails.
TEST(BackupFile, OnlyTheMenuKeyAndBelow) {
    const std::string menu = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell";
    const std::string header5 = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string header4 = "REGEDIT4\r\n\r\n";
    struct Case {
        const char* label;
        std::string bytes;
        bool allowed;
    };
    const std::string inside = "[" + menu + "\\Entry\\command]\r\n@=\"x\"\r\n";
    const std::string outside = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Evil]\r\n\"a\"=\"b\"\r\n";
    const std::string lf = "[" + menu + "]\n[" + menu + "\\快捷\\command]\n@=\"x\"\n";
    // A zero byte, 4094 filler characters, then a key line outside the menu.
    std::string hiddenByZero = header5 + inside + std::string(1, '\0') + std::string(4094, 'x') +
                               "[HKEY_CURRENT_USER\\Software\\Evil]\r\n";
    // Only the labelled cases with true pass: a header, keys inside the menu, correct line ends
    // and encoding.
    std::vector<Case> cases = {
        {"empty", "", false},
        {"no header", inside, false},
        {"the older format, keys without brackets",
         "REGEDIT\r\nHKEY_CLASSES_ROOT\\exefile\\shell\\open\\command = planted\r\n", false},
        {"a header with something after it", "REGEDIT4 \r\n" + inside, false},
        {"a zero hiding a key line, UTF-16", Utf16(hiddenByZero, true), false},
        {"a zero in an 8-bit file", header4 + inside + std::string(1, '\0') + "x\r\n", false},
        {"a key line after other blanks", header4 + "\v\f" + outside, false},
        {"a key line after an ideographic space, UTF-16",
         Utf16(header5, true) + std::string("\x00\x30[\0H\0K\0E\0Y\0_\0U\0S\0E\0R\0S\0]\0", 24),
         false},
        {"the key itself, 5.00 UTF-16 with BOM", Utf16(header5 + "[" + menu + "]\r\n", true), true},
        {"entries, 5.00 UTF-16 with BOM", Utf16(header5 + kGoodExport, true), true},
        // The registry editor imports nothing from it, yet "还原完成！" would follow.
        {"entries, 5.00 UTF-16 without BOM", Utf16(header5 + inside, false), false},
        {"entries, REGEDIT4", header4 + inside, true},
        {"entries, REGEDIT4 with a UTF-8 BOM", "\xEF\xBB\xBF" + header4 + inside, true},
        {"the header alone", header4, true},
        {"LF line ends", header4 + lf, true},
        {"other letter case",
         header4 + "[hkey_local_machine\\software\\classes\\directory\\"
                   "BACKGROUND\\SHELL\\x]\r\n",
         true},
        {"deleting an entry", header4 + "[-" + menu + "\\Entry]\r\n", true},
        {"a value line that looks like a key", header4 + inside + "\"[x]\"=\"[HKEY_USERS]\"\r\n",
         true},
        {"a key outside, UTF-16", Utf16(header5 + inside + outside, true), false},
        {"a key outside, UTF-16 without BOM", Utf16(header5 + outside, false), false},
        {"a key outside, REGEDIT4", header4 + outside, false},
        {"a key outside after blanks", header4 + inside + "  \t" + outside, false},
        {"a key outside, LF", header4 + "[HKEY_USERS\\.DEFAULT\\x]\n", false},
        {"deleting a key outside", header4 + "[-HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n", false},
        {"deleting the parent",
         header4 + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\"
                   "Background]\r\n",
         false},
        {"a look-alike key", header4 + "[" + menu + "X]\r\n", false},
        {"a look-alike with a blank", header4 + "[" + menu + " ]\r\n", false},
        {"the same key by another root",
         header4 + "[HKEY_CLASSES_ROOT\\Directory\\Background\\"
                   "shell\\x]\r\n",
         false},
        {"a key line without its bracket", header4 + "[" + menu + "\\x\r\n", false},
        {"an outside key in the second half of a CR-only file",
         header4 + "[" + menu + "]\r[HKEY_CURRENT_USER\\x]\r", false},
    };
    // A UTF-16 file cut in the middle of a character still has its keys checked.
    std::string truncated = Utf16(header5 + inside + outside, true);
    // Drops the last byte, the high half of the final line feed, so the byte count is odd while
    // the outside key line stays whole.
    truncated.pop_back();
    cases.push_back({"truncated UTF-16 with a key outside", truncated, false});
    std::string truncatedGood = Utf16(header5 + inside, true);
    truncatedGood.pop_back();
    // The same cut on a file with only inside keys still passes.
    cases.push_back({"truncated UTF-16", truncatedGood, true});
    // A key name runs to the last "]" of its line; with a key inside the menu beside it too.
    for (const char* line : hostile::kSecondBracketLines) {
        cases.push_back({line, header4 + line + "\r\n", false});
        cases.push_back({line, Utf16(header5 + inside + line + "\r\n", true), false});
    }
    // The key runs to the last "]": menu + "\\x] ;note", still the menu key then a backslash, so
    // it passes.
    cases.push_back(
        {"a second bracket below the menu", header4 + "[" + menu + "\\x] ;note]\r\n", true});
    for (const Case& c : cases) {
        // The label names the failing case.
        EXPECT_EQ(c.allowed, NamesOnlyKeysBelow(c.bytes, menu)) << c.label;
    }
}

}  // namespace
