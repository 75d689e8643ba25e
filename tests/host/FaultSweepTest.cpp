// Every user action, run once with each of its registry calls failing in turn: nothing
// crashes, nothing stays open, the message tells the truth (its icon, and its text one of those
// the action may show), nothing outside the entry changes, and nothing is lost: whatever a
// deletion took, Ctrl+Z puts back exactly, and an undo that fails leaves nothing of itself. A new
// action joins by adding a row.
#include <gtest/gtest.h>

#include <strings.h>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "cli/CommandLine.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "platform/CodePage.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "support/Sandbox.h"
#include "ui/MainWindow.h"
#include "ui/NameChoiceWindow.h"

namespace {

using namespace platform;
using namespace std::string_literals;
namespace host = platform::host;
using Step = std::function<void()>;

const std::string kShell = texts::kShellKeyPath;
const std::string kCascade = kShell + "\\ShortCut";
const std::string kCascadeShell = texts::kCascadeShellKeyPath;
const std::string kApp = "C:\\Apps\\app.exe";
const std::string kOwn = "C:\\Tools\\Ventrix.exe";
const std::string kSaved = "C:\\Saves\\entry.reg";

WindowHandle Main() {
    return host::TopLevelWindows().front();
}
WindowHandle NameWindow() {
    return host::TopLevelWindows().back();
}

std::string Text(const std::string& key, const std::string& value) {
    std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(key, value);
    return raw && raw->type == kRegSz ? raw->bytes : std::string("<none>");
}
std::string Sz(const std::string& text) {
    return std::string(text.c_str(), text.size() + 1);
}

// A text that a message may show: a shown text with its placeholders filled, where kAny stands
// for any part (the key that refused, an error code).
const std::string kAny = "\x01";
bool Matches(const std::string& text, const std::string& pattern) {
    std::vector<std::string> pieces;
    for (std::size_t from = 0;;) {
        std::size_t wildcard = pattern.find(kAny, from);
        pieces.push_back(pattern.substr(from, wildcard - from));
        if (wildcard == std::string::npos) {
            break;
        }
        from = wildcard + kAny.size();
    }
    if (pieces.size() == 1) {
        return text == pattern;
    }
    // The first piece begins the text, the last ends it, and the others come in order between.
    const std::string& first = pieces.front();
    const std::string& last = pieces.back();
    if (text.compare(0, first.size(), first) != 0) {
        return false;
    }
    std::size_t at = first.size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        std::size_t found = text.find(pieces[i], at);
        if (found == std::string::npos) {
            return false;
        }
        at = found + pieces[i].size();
    }
    return text.size() >= at + last.size() &&
           text.compare(text.size() - last.size(), last.size(), last) == 0;
}
bool MatchesAny(const std::string& text, const std::vector<std::string>& patterns) {
    for (const std::string& pattern : patterns) {
        if (Matches(text, pattern)) {
            return true;
        }
    }
    return false;
}
// What deleting the entry `name` in the window may say.
std::vector<std::string> DeletionTexts(const std::string& name) {
    return {texts::kDeletedPrefix + name + texts::kDeletedSuffix,
            texts::kDeletedPrefix + name + texts::kDeleteFailedSuffix,
            text::Format(texts::kDeleteFailedWithCode, {name, kAny}),
            text::Format(texts::kDeleteKeyRefused, {name, kAny, kAny}),
            text::Format(texts::kDeleteChangedSinceRead, {name}),
            text::Format(texts::kDeleteStoppedPartwayUndo, {name, kAny, kAny})};
}

void SeedEntries() {
    sandbox::SetText(kShell + "\\Solo\\command", "", "\"x.exe\"");
    sandbox::SetText(kShell + "\\Solo", "Icon", "x.exe");
    sandbox::SetText(kShell + "\\Other\\command", "", "\"y.exe\"");
}
void SeedCascade() {
    sandbox::SetText(kCascade, "", "");
    sandbox::SetText(kCascade, "MUIVerb", "快捷");
    sandbox::SetText(kCascadeShell + "\\Inner\\command", "", "\"z.exe\"");
    sandbox::SetText(kCascadeShell + "\\Inner\\deeper\\more", "v", "w");
}

Step Drop(const std::string& path) {
    return [path] {
        SendMessageA(Main(), kWmDropFiles, reinterpret_cast<WParam>(host::MakeDrop({path})), 0);
    };
}
Step Select(const std::string& name) {
    return [name] {
        WindowHandle list = GetControl(Main(), kEntryListId);
        std::vector<std::pair<std::string, LParam>> items = host::ListItems(list);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].first == name) {
                SendMessageA(list, kLbSetCurSel, i, 0);
            }
        }
        host::DoubleClick(Main(), kEntryListId);
    };
}
// Selects the item as a click does, without acting on it.
Step Focus(const std::string& name) {
    return [name] {
        std::vector<std::pair<std::string, LParam>> items =
            host::ListItems(GetControl(Main(), kEntryListId));
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].first == name) {
                host::SelectItem(Main(), kEntryListId, static_cast<int>(i));
            }
        }
    };
}
Step Paint() {
    return [] { host::PaintList(Main(), kEntryListId); };
}
bool EntryInstalled(const std::string& key, bool withVerb, const std::string& name) {
    return Text(key, "") == Sz("") && Text(key + "\\command", "") == Sz("\"" + kApp + "\"") &&
           Text(key, "Icon") == Sz(kApp) && (!withVerb || Text(key, "MUIVerb") == Sz(name));
}

struct Action {
    const char* name;
    Step seed;
    // The user's action once the window is up. The name-choice window's steps run inside the
    // drop, as the user would act while it is open.
    std::vector<Step> steps;
    // Keys that the action may change, with everything below them.
    std::vector<std::string> mayChange;
    // Whether what the user asked for happened, read afterwards; none: no report is shown.
    std::function<bool()> happened;
    // Keys that may also change when a read is told "not found": told that the cascade is
    // missing, the installer writes it, as it must.
    std::vector<std::string> mayChangeWhenToldMissing = {};
    // Steps that set the action up, run before any call is made to fail.
    std::vector<Step> setUp = {};
    // Success shows nothing (the list shows it); only a failure is told.
    bool toldOnlyWhenFailing = false;
    // The texts its reports may show (kAny for a part that varies); none: not checked.
    std::vector<std::string> told = {};
    // A deletion: whatever it took, Ctrl+Z puts back exactly.
    bool undoable = false;
    // An undo: one that fails leaves the registry as it found it.
    bool wholeOrNothing = false;
};

std::vector<Action> Actions() {
    return {
        {"install, first level",
         [] { SeedEntries(); },
         {Drop(kApp), [] { host::TypeText(NameWindow(), kNameBoxId, "New"); },
          [] { host::Click(NameWindow(), kButtonUseId); }},
         {kShell + "\\New"},
         [] { return EntryInstalled(kShell + "\\New", false, "New"); }},
        {"install, second level, no cascade",
         [] { SeedEntries(); },
         {Drop(kApp), [] { host::TypeText(NameWindow(), kNameBoxId, "新"); },
          [] { host::Click(NameWindow(), kRadioSecondLevelId); },
          [] { host::Click(NameWindow(), kButtonUseId); }},
         {kCascade},
         [] { return EntryInstalled(kCascadeShell + "\\新", true, "新"); }},
        {"install, second level, with the cascade",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {Drop(kApp), [] { host::TypeText(NameWindow(), kNameBoxId, "新"); },
          [] { host::Click(NameWindow(), kRadioSecondLevelId); },
          [] { host::Click(NameWindow(), kButtonUseId); }},
         {kCascadeShell + "\\新"},
         [] { return EntryInstalled(kCascadeShell + "\\新", true, "新"); },
         {kCascade}},
        {"install over an entry, replacing it",
         [] { SeedEntries(); },
         {Drop(kApp), [] { host::TypeText(NameWindow(), kNameBoxId, "Solo"); },
          [] { host::Click(NameWindow(), kButtonUseId); }},
         {kShell + "\\Solo"},
         [] { return EntryInstalled(kShell + "\\Solo", false, "Solo"); },
         {},
         {},
         false,
         {text::Format(texts::kReplaceQuestion, {"Solo"}), texts::kInstallSucceeded,
          texts::kInstallFailed, texts::kTooLargeToUndo, texts::kChangedWhileRead},
         true},
        {"delete, first level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {Select("Solo")},
         {kShell + "\\Solo"},
         [] { return !sandbox::KeyExists(kShell + "\\Solo"); },
         {},
         {},
         false,
         DeletionTexts("Solo"),
         true},
        {"delete, second level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {Select("Inner")},
         {kCascadeShell + "\\Inner"},
         [] { return !sandbox::KeyExists(kCascadeShell + "\\Inner"); },
         {},
         {},
         false,
         DeletionTexts("Inner"),
         true},
        {"delete, the cascade",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {Select("ShortCut")},
         {kCascade},
         [] { return !sandbox::KeyExists(kCascade); },
         {},
         {},
         false,
         DeletionTexts("ShortCut"),
         true},
        {"repair",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {[] { host::Click(Main(), kButtonRepairId); }},
         {kCascade},
         [] { return Text(kCascade, "Icon") == Sz(kOwn); }},
        {"disable, second level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {[] { host::PressKey(Main(), kVkSpace); }},
         {kCascadeShell + "\\Inner"},
         [] { return sandbox::QueryRaw(kCascadeShell + "\\Inner", "LegacyDisable").has_value(); },
         {},
         {Paint(), Focus("Inner")},
         true},
        {"enable, first level",
         [] {
             SeedEntries();
             sandbox::SetText(kShell + "\\Solo", "LegacyDisable", "");
         },
         {[] { host::PressKey(Main(), kVkSpace); }},
         {kShell + "\\Solo"},
         [] { return !sandbox::QueryRaw(kShell + "\\Solo", "LegacyDisable").has_value(); },
         {},
         {Paint(), Focus("Solo")},
         true},
        {"undo, second level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {[] { host::PressKey(Main(), kVkZ, true); }},
         {kCascadeShell + "\\Inner"},
         [] {
             return Text(kCascadeShell + "\\Inner\\command", "") == Sz("\"z.exe\"") &&
                    Text(kCascadeShell + "\\Inner\\deeper\\more", "v") == Sz("w");
         },
         {},
         {Select("Inner")},
         false,
         {texts::kUndoDonePrefix + "Inner"s + texts::kUndoDoneSuffix,
          texts::kUndoFailedPrefix + "Inner"s + texts::kUndoFailedSuffix,
          text::Format(texts::kUndoFailedWithCode, {"Inner", kAny})},
         false,
         true},
        {"refresh",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {[] { host::RightButtonUp(Main(), kEntryListId); }},
         {},
         nullptr},
        {"backup",
         [] { SeedEntries(); },
         {[] { host::Click(Main(), kButtonBackupId); }},
         {},
         [] { return host::FileBytes("C:\\Tools\\Backup.reg").has_value(); }},
        {"restore",
         [] {
             SeedEntries();
             host::WriteFile("C:\\Tools\\Backup.reg", "REGEDIT4\r\n");
         },
         {[] { host::Click(Main(), kButtonRestoreId); }},
         {},
         [] { return host::StartedProcesses().size() == 1; }},
    };
}

bool Below(const std::string& path, const std::string& key) {
    if (path.size() < key.size() || strncasecmp(path.c_str(), key.c_str(), key.size()) != 0) {
        return false;
    }
    return path.size() == key.size() || path[key.size()] == '\\';
}

const std::set<std::string> kReads = {"RegOpenKeyA",      "RegOpenKeyExA",    "RegEnumKeyA",
                                      "RegEnumValueA",    "RegQueryValueExA", "RegQueryInfoKeyA",
                                      "RegOpenKeyExW",    "RegEnumKeyExW",    "RegEnumValueW",
                                      "RegQueryValueExW", "RegQueryInfoKeyW"};

struct Outcome {
    std::vector<std::string> calls;  // the registry functions the action called
    std::vector<host::MessageBoxCall> reports;
    std::vector<host::MessageBoxCall> questions;
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
    bool happened = true;
    // Exact, and after a Ctrl+Z that followed a deletion which took anything.
    std::map<std::string, std::string> exactBefore;
    std::map<std::string, std::string> exactAfter;
    std::map<std::string, std::string> afterUndo;
};

// Runs the program with the action, its nth registry call failing with `code` (0: none).
Outcome RunAction(const Action& action, std::size_t nth, Status code) {
    host::ResetPlatform();
    action.seed();
    // The editor writes its export where its command line says: a private file, which the
    // program then copies to Backup.reg.
    host::SetProcessRunner([](const host::ProcessCall& call) {
        if (call.commandLine.rfind("Regedit /E", 0) == 0) {
            std::size_t open = call.commandLine.find('"');
            host::WriteFile(
                call.commandLine.substr(open + 1, call.commandLine.find('"', open + 1) - open - 1),
                "REGEDIT4\r\n");
        }
        return true;
    });
    Outcome outcome;
    std::size_t firstCall = 0;
    std::size_t firstBox = 0;
    std::vector<Step> steps = action.setUp;
    steps.push_back([&] {
        outcome.before = host::RegistrySnapshot();
        outcome.exactBefore = host::ExactRegistrySnapshot();
        firstCall = host::RegistryCallLog().size();
        firstBox = host::MessageBoxes().size();
        if (nth != 0) {
            host::FailCall("*", nth, code);
        }
    });
    steps.insert(steps.end(), action.steps.begin(), action.steps.end());
    steps.push_back([&] {
        host::ClearFailures();
        std::vector<std::string> log = host::RegistryCallLog();
        outcome.calls.assign(log.begin() + static_cast<long>(firstCall), log.end());
        std::vector<host::MessageBoxCall> boxes = host::MessageBoxes();
        for (std::size_t i = firstBox; i < boxes.size(); ++i) {
            ((boxes[i].flags & kMbIconQuestion) == 0 ? outcome.reports : outcome.questions)
                .push_back(boxes[i]);
        }
        outcome.after = host::RegistrySnapshot();
        outcome.exactAfter = host::ExactRegistrySnapshot();
        outcome.happened = action.happened ? action.happened() : true;
        if (action.undoable && outcome.exactAfter != outcome.exactBefore) {
            host::PressKey(Main(), kVkZ, true);
            outcome.afterUndo = host::ExactRegistrySnapshot();
        }
        host::AnswerMessageBoxes({2});
        host::PressCloseBox(Main());
    });
    host::SetUserSteps(steps);
    EXPECT_EQ(0, host::RunProcess(RunProgram).exitCode);
    return outcome;
}

// Every key outside the keys that may change (and everything below them) is as before;
// parents of an entry may come into being on the way to it.
void ExpectNoChangeOutside(const std::map<std::string, std::string>& before,
                           const std::map<std::string, std::string>& after,
                           const std::vector<std::string>& changeable, const std::string& label) {
    std::set<std::string> keys;
    for (const auto& entry : before) {
        keys.insert(entry.first);
    }
    for (const auto& entry : after) {
        keys.insert(entry.first);
    }
    for (const std::string& key : keys) {
        bool allowed = false;
        for (const std::string& key2 : changeable) {
            allowed = allowed || Below(key, key2);
        }
        if (allowed) {
            continue;
        }
        auto was = before.find(key);
        auto is = after.find(key);
        bool same = was != before.end() && is != after.end()
                        ? was->second == is->second
                        : was == before.end() && is == after.end();
        bool createdParent = was == before.end() && is != after.end() && is->second.empty();
        EXPECT_TRUE(same || createdParent) << label << ": changed outside the entry: " << key;
    }
}

void Check(const Action& action, const Outcome& outcome, const std::string& label,
           Status code = kErrorSuccess) {
    EXPECT_EQ(0u, host::OpenKeyHandleCount()) << label;
    EXPECT_EQ(0u, host::OpenProcessHandleCount()) << label;
    EXPECT_EQ(0u, host::OpenShellLinkCount()) << label;
    EXPECT_EQ(0u, host::OpenDropCount()) << label;
    EXPECT_FALSE(host::ModalStarved()) << label;
    bool reportedSuccess = false;
    bool reportedFailure = false;
    for (const host::MessageBoxCall& report : outcome.reports) {
        bool success = (report.flags & kMbIconInformation) != 0;
        EXPECT_FALSE(success && reportedFailure) << label << ": success after a failure";
        reportedSuccess = reportedSuccess || success;
        reportedFailure = reportedFailure || !success;
    }
    if (!action.happened || (action.toldOnlyWhenFailing && outcome.happened)) {
        EXPECT_TRUE(outcome.reports.empty()) << label;
    } else if (outcome.happened) {
        EXPECT_TRUE(reportedSuccess && !reportedFailure) << label << ": done, but not reported";
    } else {
        EXPECT_TRUE(reportedFailure && !reportedSuccess) << label << ": failed, but not reported";
    }
    if (!action.told.empty()) {
        for (const host::MessageBoxCall& report : outcome.reports) {
            EXPECT_TRUE(MatchesAny(report.text, action.told)) << label << ": told " << report.text;
        }
    }
    // A deletion that took anything can be taken back whole, unless the user agreed to lose it
    // (a question beyond the first, which asks whether to delete at all).
    if (action.undoable && outcome.exactAfter != outcome.exactBefore &&
        outcome.questions.size() <= 1) {
        EXPECT_EQ(outcome.exactBefore, outcome.afterUndo) << label << ": Ctrl+Z did not undo it";
    }
    if (action.wholeOrNothing && !outcome.happened) {
        EXPECT_EQ(outcome.exactBefore, outcome.exactAfter) << label << ": a failed undo left keys";
    }
    std::vector<std::string> changeable = action.mayChange;
    if (code == kErrorFileNotFound) {
        changeable.insert(changeable.end(), action.mayChangeWhenToldMissing.begin(),
                          action.mayChangeWhenToldMissing.end());
    }
    ExpectNoChangeOutside(outcome.before, outcome.after, changeable, label);
}

// The command line's actions: the same sweep over VentrixCmd's commands. What the command
// tells is its exit code, with one line of its own on standard error.
struct CommandLineAction {
    const char* name;
    Step seed;
    std::vector<std::string> arguments;
    std::vector<std::string> mayChange;
    // Whether what was asked for happened; none: the command always exits with 0 (a listing).
    std::function<bool()> happened;
    std::vector<std::string> mayChangeWhenToldMissing = {};
    // The lines it may write to standard error (kAny for a part that varies); none: not checked.
    std::vector<std::string> told = {};
    // The file delete --save writes: whatever the command took from the registry is in it.
    std::string saved = {};
};

// What deleting the entry `name` from the command line may say; with --save also what saving
// may say.
std::vector<std::string> CommandDeletionTexts(const std::string& name, bool save) {
    const std::string action = text::Format(texts::kCliActionDelete, {name});
    std::vector<std::string> told = {
        texts::kDeletedPrefix + name + texts::kDeletedSuffix,
        text::Format(texts::kCliFailedNeedsAdmin, {action}),
        text::Format(texts::kCliFailedWithCode, {action, kAny}),
        text::Format(texts::kCliNoSuchEntry, {name}),
        text::Format(texts::kDeleteKeyRefused, {name, kAny, kAny}),
        text::Format(texts::kDeleteChangedSinceRead, {name}),
        text::Format(texts::kDeleteStoppedPartway, {name, kAny, kAny})};
    if (save) {
        const std::string saving = text::Format(texts::kCliActionSave, {name});
        told.push_back(text::Format(texts::kCliFailedNeedsAdmin, {saving}));
        told.push_back(text::Format(texts::kCliFailedWithCode, {saving, kAny}));
        told.push_back(text::Format(texts::kCliTooLargeToSave, {name}));
        told.push_back(text::Format(texts::kCliChangedWhileSaving, {name}));
    }
    for (std::string& line : told) {
        line = AnsiToUtf8(line) + "\r\n";
    }
    return told;
}

std::vector<CommandLineAction> CommandLineActions() {
    return {
        {"VentrixCmd add, first level",
         [] {
             SeedEntries();
             host::WriteFile(kApp, "MZ");
         },
         {"add", kApp, "--name", "New"},
         {kShell + "\\New"},
         [] { return EntryInstalled(kShell + "\\New", false, "New"); }},
        {"VentrixCmd add, second level, no cascade",
         [] {
             SeedEntries();
             host::WriteFile(kApp, "MZ");
         },
         {"add", kApp, "--name", "新", "--level", "2"},
         {kCascade},
         [] { return EntryInstalled(kCascadeShell + "\\新", true, "新"); }},
        {"VentrixCmd delete, no level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {"delete", "Inner"},
         {kCascadeShell + "\\Inner"},
         [] { return !sandbox::KeyExists(kCascadeShell + "\\Inner"); },
         {},
         CommandDeletionTexts("Inner", false)},
        {"VentrixCmd delete, first level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {"delete", "Solo", "--level", "1"},
         {kShell + "\\Solo"},
         [] { return !sandbox::KeyExists(kShell + "\\Solo"); },
         {},
         CommandDeletionTexts("Solo", false)},
        {"VentrixCmd delete --save, second level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {"delete", "Inner", "--save", kSaved},
         {kCascadeShell + "\\Inner"},
         [] { return !sandbox::KeyExists(kCascadeShell + "\\Inner") && host::FileBytes(kSaved); },
         {},
         CommandDeletionTexts("Inner", true),
         kSaved},
        {"VentrixCmd delete --save, the cascade",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {"delete", "ShortCut", "--save", kSaved},
         {kCascade},
         [] { return !sandbox::KeyExists(kCascade) && host::FileBytes(kSaved); },
         {},
         CommandDeletionTexts("ShortCut", true),
         kSaved},
        {"VentrixCmd add --replace, first level",
         [] {
             SeedEntries();
             host::WriteFile(kApp, "MZ");
         },
         {"add", kApp, "--name", "Solo", "--replace"},
         {kShell + "\\Solo"},
         [] { return EntryInstalled(kShell + "\\Solo", false, "Solo"); }},
        {"VentrixCmd disable, no level",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {"disable", "Inner"},
         {kCascadeShell + "\\Inner"},
         [] { return Text(kCascadeShell + "\\Inner", kLegacyDisable) == Sz(""); }},
        {"VentrixCmd enable, first level",
         [] {
             SeedEntries();
             SeedCascade();
             sandbox::SetText(kShell + "\\Solo", kLegacyDisable, "");
         },
         {"enable", "Solo", "--level", "1"},
         {kShell + "\\Solo"},
         [] { return !sandbox::QueryRaw(kShell + "\\Solo", kLegacyDisable).has_value(); }},
        {"VentrixCmd list",
         [] {
             SeedEntries();
             SeedCascade();
         },
         {"list", "--json"},
         {},
         nullptr},
    };
}

struct CommandLineOutcome {
    std::vector<std::string> calls;
    int exitCode = 0;
    std::string error;
    std::map<std::string, std::string> before;
    std::map<std::string, std::string> after;
    bool happened = true;
};

CommandLineOutcome RunCommandLineAction(const CommandLineAction& action, std::size_t nth,
                                        Status code) {
    host::ResetPlatform();
    action.seed();
    CommandLineOutcome outcome;
    outcome.before = host::RegistrySnapshot();
    std::size_t firstCall = host::RegistryCallLog().size();
    if (nth != 0) {
        host::FailCall("*", nth, code);
    }
    outcome.exitCode = RunCommandLine(action.arguments, "C:\\Tools\\VentrixCmd.exe");
    host::ClearFailures();
    std::vector<std::string> log = host::RegistryCallLog();
    outcome.calls.assign(log.begin() + static_cast<long>(firstCall), log.end());
    outcome.error = host::WrittenText(Stream::Error);
    outcome.after = host::RegistrySnapshot();
    outcome.happened = action.happened ? action.happened() : true;
    return outcome;
}

void CheckCommandLine(const CommandLineAction& action, const CommandLineOutcome& outcome,
                      const std::string& label, Status code = kErrorSuccess) {
    EXPECT_EQ(0u, host::OpenKeyHandleCount()) << label;
    EXPECT_EQ(0u, host::OpenProcessHandleCount()) << label;
    if (action.happened) {
        EXPECT_EQ(outcome.happened ? 0 : 1, outcome.exitCode) << label << ": " << outcome.error;
        // One message, ending its line.
        EXPECT_EQ(1, std::count(outcome.error.begin(), outcome.error.end(), '\n'))
            << label << ": " << outcome.error;
    } else {
        EXPECT_EQ(0, outcome.exitCode) << label;
    }
    if (!action.told.empty()) {
        EXPECT_TRUE(MatchesAny(outcome.error, action.told)) << label << ": told " << outcome.error;
    }
    if (!action.saved.empty() && outcome.after != outcome.before) {
        EXPECT_TRUE(host::FileBytes(action.saved).has_value())
            << label << ": the registry changed, yet nothing was saved";
    }
    std::vector<std::string> changeable = action.mayChange;
    if (code == kErrorFileNotFound) {
        changeable.insert(changeable.end(), action.mayChangeWhenToldMissing.begin(),
                          action.mayChangeWhenToldMissing.end());
    }
    ExpectNoChangeOutside(outcome.before, outcome.after, changeable, label);
}

// Runs `action` without failures, then once with each of its registry calls failing in turn:
// with 5, and a read also with 2. `run(action, nth, code)` gives the outcome, `check` judges it.
// The number of runs.
template <typename ActionKind, typename Run, typename Judge>
std::size_t Sweep(const ActionKind& action, Run run, Judge check) {
    auto clean = run(action, 0, 0);
    check(action, clean, std::string(action.name) + ", no failure", kErrorSuccess);
    if (action.happened) {
        EXPECT_TRUE(clean.happened) << action.name << " does not work even without failures";
    }
    std::size_t runs = 0;
    for (std::size_t nth = 1; nth <= clean.calls.size(); ++nth) {
        std::vector<Status> codes = {kErrorAccessDenied};
        if (kReads.count(clean.calls[nth - 1]) != 0) {
            codes.push_back(kErrorFileNotFound);
        }
        for (Status code : codes) {
            std::string label = std::string(action.name) + ", call " + std::to_string(nth) + " (" +
                                clean.calls[nth - 1] + ") failing with " + std::to_string(code);
            check(action, run(action, nth, code), label, code);
            ++runs;
        }
    }
    return runs;
}

TEST(FaultSweep, EveryActionWithEachRegistryCallFailing) {
    std::size_t runs = 0;
    for (const Action& action : Actions()) {
        runs += Sweep(action, RunAction, Check);
    }
    RecordProperty("runs", static_cast<int>(runs));
    std::printf("fault sweep: %zu runs\n", runs);
}

TEST(FaultSweep, EveryCommandWithEachRegistryCallFailing) {
    for (const CommandLineAction& action : CommandLineActions()) {
        Sweep(action, RunCommandLineAction, CheckCommandLine);
    }
}

}  // namespace
