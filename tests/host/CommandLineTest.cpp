// VentrixCmd over the host stand-ins: each row a command line, with its exit code, what it
// wrote to standard output and standard error, and the registry afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/CommandLine.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/host/HostControl.h"
#include "platform/host/HostPlatform.h"
#include "registry/RegistryAccess.h"
#include "support/Sandbox.h"

namespace {

using namespace platform;
using namespace std::string_literals;
namespace host = platform::host;

const std::string kShell = texts::kShellKeyPath;
const std::string kCascade = kShell + "\\ShortCut";
const std::string kCascadeShell = texts::kCascadeShellKeyPath;
const std::string kOwn = "C:\\Tools\\VentrixCmd.exe";
const std::string kTool = "C:\\Apps\\tool.exe";

// A text value as written: its bytes up to the zero, or a mark for what it is instead.
std::string Text(const std::string& keyPath, const std::string& value) {
    std::optional<sandbox::RawValue> raw = sandbox::QueryRaw(keyPath, value);
    if (!raw) {
        return "<absent>";
    }
    return raw->type == kRegSz ? std::string(raw->bytes.c_str()) : "<not text>";
}

// What a run of the program left: its exit code and its two streams, as UTF-8.
struct Ran {
    int exitCode;
    std::string output;
    std::string error;
};

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        host::ResetPlatform();
        host::SetWindowsDirectory("C:\\Windows");
        host::WriteFile(kTool, "MZ");
        host::AddVersionInfo(
            kTool,
            host::BuildVersionBlock(
                {{0x0804, 0x04B0}},
                {{"080404b0", {{"FileDescription", "工具 Tool"}, {"ProductName", "Tool Suite"}}}}));
    }
    void TearDown() override {
        EXPECT_EQ(0u, host::OpenKeyHandleCount()) << "registry keys left open";
        EXPECT_EQ(0u, host::OpenProcessHandleCount()) << "process handles left open";
        EXPECT_EQ(0u, host::OpenShellLinkCount()) << "shell links not released";
    }

    static Ran Command(const std::vector<std::string>& arguments) {
        std::string outputBefore = host::WrittenText(Stream::Output);
        std::string errorBefore = host::WrittenText(Stream::Error);
        int exitCode = RunCommandLine(arguments, kOwn);
        return {exitCode, host::WrittenText(Stream::Output).substr(outputBefore.size()),
                host::WrittenText(Stream::Error).substr(errorBefore.size())};
    }

    // A system text, in UTF-8 as the streams hold it.
    static std::string Utf8(const std::string& text) { return AnsiToUtf8(text); }
    static std::string Line(const std::string& text) { return Utf8(text) + "\r\n"; }

    static void SeedEntry(const std::string& shell, const std::string& name,
                          const std::string& command) {
        sandbox::SetText(shell + "\\" + name + "\\command", "", command);
        sandbox::SetText(shell + "\\" + name, "Icon", "C:\\x.ico");
    }
};

TEST_F(CommandLine, UsageErrorsExitWithTwoAndTheUsage) {
    host::WriteFile("C:\\Docs\\readme.txt", "text");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    for (const Case& c : {
             Case{{}, text::Format(texts::kCliMissingArgument, {"COMMAND"})},
             Case{{"bogus"}, text::Format(texts::kCliUnknownCommand, {"bogus"})},
             Case{{"list", "--xml"}, text::Format(texts::kCliUnknownOption, {"--xml"})},
             Case{{"list", "extra"}, text::Format(texts::kCliExtraArgument, {"extra"})},
             Case{{"add"}, text::Format(texts::kCliMissingArgument, {"FILE"})},
             Case{{"add", kTool, "--name"}, text::Format(texts::kCliMissingArgument, {"--name"})},
             Case{{"add", kTool, "--level", "3"}, text::Format(texts::kCliBadLevel, {"3"})},
             Case{{"add", kTool, "--name", "a\\b"}, texts::kNameHasBackslash},
             // An entry is one key: a path would reach below an entry or across levels.
             Case{{"delete", "Entry\\command"}, texts::kNameHasBackslash},
             Case{{"delete", "ShortCut\\shell\\Inner", "--level", "1"}, texts::kNameHasBackslash},
             Case{{"disable", "Entry\\command"}, texts::kNameHasBackslash},
             Case{{"add", kTool, "--name", ""},
                  text::Format(texts::kCliMissingArgument, {"--name"})},
             Case{{"add", "C:\\Docs\\readme.txt"},
                  std::string("readme.txt") + texts::kNotAnExecutableSuffix},
             Case{{"delete"}, text::Format(texts::kCliMissingArgument, {"NAME"})},
             Case{{"delete", "x", "--level", "0"}, text::Format(texts::kCliBadLevel, {"0"})},
             Case{{"delete", "x", "--name", "y"},
                  text::Format(texts::kCliUnknownOption, {"--name"})},
         }) {
        std::string label = c.arguments.empty() ? "(none)" : c.arguments[0];
        Ran run = Command(c.arguments);
        EXPECT_EQ(kExitUsage, run.exitCode) << label;
        EXPECT_EQ(Line(c.message) + Utf8(texts::kCliUsage), run.error) << label;
        EXPECT_EQ("", run.output) << label;
    }
    EXPECT_TRUE(host::RegistrySnapshot().empty()) << "a usage error wrote to the registry";
    Ran help = Command({"help"});
    EXPECT_EQ(kExitDone, help.exitCode);
    EXPECT_EQ(Utf8(texts::kCliUsage), help.output);
    EXPECT_EQ("", help.error);
}

TEST_F(CommandLine, AddWritesTheEntryAtEitherLevel) {
    host::SetModuleFileName(kOwn);
    host::WriteFile("C:\\Links\\My Tool.lnk", "link");
    host::AddShortcut("C:\\Links\\My Tool.lnk", kTool);
    host::WriteFile("C:\\Apps\\bare.exe", "MZ");
    struct Case {
        std::vector<std::string> arguments;
        std::string key;  // the entry written
        std::string executable;
    };
    for (const Case& c : {
             // The name from the version resource, the level the first by default.
             Case{{"add", kTool}, kShell + "\\工具 Tool", kTool},
             Case{
                 {"add", kTool, "--name", "Mine", "--level", "2"}, kCascadeShell + "\\Mine", kTool},
             // A shortcut is resolved as a dropped one is: its target is what the entry starts.
             Case{{"add", "C:\\Links\\My Tool.lnk", "--level", "1", "--name", "Linked"},
                  kShell + "\\Linked",
                  kTool},
             // No version resource: the file's own name.
             Case{{"add", "C:\\Apps\\bare.exe"}, kShell + "\\bare", "C:\\Apps\\bare.exe"},
             // A relative path is made whole against the current directory.
             Case{{"add", "..\\Apps\\.\\bare.exe", "--name", "Relative"},
                  kShell + "\\Relative",
                  "C:\\Apps\\bare.exe"},
         }) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Links"));
        Ran run = Command(c.arguments);
        EXPECT_EQ(kExitDone, run.exitCode) << run.error;
        EXPECT_EQ(Line(texts::kInstallSucceeded), run.error);
        EXPECT_EQ("", run.output);
        EXPECT_EQ("", Text(c.key, ""));
        EXPECT_EQ("\"" + c.executable + "\"", Text(c.key + "\\command", ""));
        EXPECT_EQ(c.executable, Text(c.key, "Icon"));
        bool second = c.key.rfind(kCascadeShell, 0) == 0;
        EXPECT_EQ(second ? c.key.substr(c.key.rfind('\\') + 1) : "<absent>",
                  Text(c.key, "MUIVerb"));
    }
    // The second level brought the cascade, its icon the program's own.
    EXPECT_EQ(texts::kCascadeText, Text(kCascade, "MUIVerb"));
    EXPECT_EQ(kOwn, Text(kCascade, "Icon"));
}

// A name the level already holds is not replaced without --replace: its command and icon would
// be lost for good.
TEST_F(CommandLine, AddReplacesAnEntryOnlyWhenAsked) {
    SeedEntry(kShell, "Tool", "\"old.exe\"");
    sandbox::SetText(kShell + "\\Tool", "MUIVerb", "旧的");
    std::map<std::string, std::string> before = host::RegistrySnapshot();
    Ran refused = Command({"add", kTool, "--name", "Tool"});
    EXPECT_EQ(kExitFailed, refused.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliEntryExists, {"Tool"})), refused.error);
    EXPECT_EQ(before, host::RegistrySnapshot());

    Ran replaced = Command({"add", kTool, "--name", "Tool", "--replace"});
    EXPECT_EQ(kExitDone, replaced.exitCode) << replaced.error;
    EXPECT_EQ("\"" + kTool + "\"", Text(kShell + "\\Tool\\command", ""));
    EXPECT_EQ(kTool, Text(kShell + "\\Tool", "Icon"));
    EXPECT_EQ("<absent>", Text(kShell + "\\Tool", "MUIVerb")) << "the old entry went whole";

    // The same name at the other level is another entry.
    EXPECT_EQ(kExitDone, Command({"add", kTool, "--name", "Tool", "--level", "2"}).exitCode);
}

TEST_F(CommandLine, AddFailuresSayWhy) {
    Ran missing = Command({"add", "C:\\Apps\\gone.exe"});
    EXPECT_EQ(kExitFailed, missing.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliFileMissing, {"C:\\Apps\\gone.exe"})), missing.error);

    host::SetElevated(false);
    Ran denied = Command({"add", kTool, "--name", "N"});
    EXPECT_EQ(kExitFailed, denied.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliFailedNeedsAdmin,
                                {text::Format(texts::kCliActionAdd, {"N"})})),
              denied.error);

    // Any other refusal is named by its code, not blamed on rights.
    host::SetElevated(true);
    host::FailCall("RegSetValueExA", 1, 1021);
    Ran other = Command({"add", kTool, "--name", "N"});
    host::ClearFailures();
    EXPECT_EQ(kExitFailed, other.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliFailedWithCode,
                                {text::Format(texts::kCliActionAdd, {"N"}), "1021"})),
              other.error);
}

TEST_F(CommandLine, DeleteTakesTheLevelGivenOrTheFirstFirst) {
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
        bool firstRemains;
        bool secondRemains;
    };
    const std::string done = texts::kDeletedPrefix + std::string("Both") + texts::kDeletedSuffix;
    for (const Case& c : {
             Case{"no level: the first", {"delete", "Both"}, kExitDone, done, false, true},
             Case{"the second level",
                  {"delete", "Both", "--level", "2"},
                  kExitDone,
                  done,
                  true,
                  false},
             Case{"the first level",
                  {"delete", "Both", "--level", "1"},
                  kExitDone,
                  done,
                  false,
                  true},
             Case{"no such entry",
                  {"delete", "Nothing"},
                  kExitFailed,
                  text::Format(texts::kCliNoSuchEntry, {"Nothing"}),
                  true,
                  true},
         }) {
        host::ResetPlatform();
        SeedEntry(kShell, "Both", "\"a.exe\"");
        SeedEntry(kCascadeShell, "Both", "\"b.exe\"");
        Ran run = Command(c.arguments);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.label;
        EXPECT_EQ(Line(c.message), run.error) << c.label;
        EXPECT_EQ(c.firstRemains, sandbox::KeyExists(kShell + "\\Both")) << c.label;
        EXPECT_EQ(c.secondRemains, sandbox::KeyExists(kCascadeShell + "\\Both")) << c.label;
    }
    host::ResetPlatform();
    SeedEntry(kShell, "Kept", "\"a.exe\"");
    host::SetElevated(false);
    Ran denied = Command({"delete", "Kept"});
    EXPECT_EQ(kExitFailed, denied.exitCode);
    EXPECT_EQ(Line(texts::kDeletedPrefix + std::string("Kept") + texts::kDeleteFailedSuffix),
              denied.error);
    EXPECT_TRUE(sandbox::KeyExists(kShell + "\\Kept"));
}

// Without --level, the second level is looked at only when the first has no such entry: a
// first-level entry that refuses (Windows' own "Powershell", owned by TrustedInstaller) is
// reported, and the user's second-level namesake is left alone. The same rule for every command,
// and for a first-level name too long to be opened by its whole path in one call.
TEST_F(CommandLine, WithoutALevelTheSecondIsTriedOnlyWhenTheFirstHasNoSuchEntry) {
    const std::string longName(230, 'L');
    struct Case {
        const char* label;
        std::string name;
        std::vector<std::string> arguments;
        std::function<void()> refuse;  // makes the first-level entry refuse, or nothing
        int exitCode;
        bool firstRemains;
        bool secondRemains;
        bool saved;
    };
    const std::string file = "C:\\Tools\\saved.reg";
    for (const Case& c : std::vector<Case>{
             {"delete, the first refusing",
              "Powershell",
              {"delete", "Powershell"},
              [] { host::DenyKeyRights(kShell + "\\Powershell", kDelete); },
              kExitFailed,
              true,
              true,
              false},
             {"delete --save, the first refusing",
              "Powershell",
              {"delete", "Powershell", "--save", file},
              [] { host::DenyKeyRights(kShell + "\\Powershell", kDelete); },
              kExitFailed,
              true,
              true,
              true},
             {"disable, the first refusing",
              "Powershell",
              {"disable", "Powershell"},
              [] { host::FailCall("RegSetValueExA", 1, kErrorAccessDenied); },
              kExitFailed,
              true,
              true,
              false},
             {"delete --save of a long first-level name",
              longName,
              {"delete", longName, "--save", file},
              nullptr,
              kExitDone,
              false,
              true,
              true},
             {"delete of a long first-level name",
              longName,
              {"delete", longName},
              nullptr,
              kExitDone,
              false,
              true,
              false},
         }) {
        host::ResetPlatform();
        SeedEntry(kShell, c.name, "\"first.exe\"");
        SeedEntry(kCascadeShell, c.name, "\"second.exe\"");
        if (c.refuse) {
            c.refuse();
        }
        Ran run = Command(c.arguments);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.label << ": " << run.error;
        EXPECT_EQ(c.firstRemains, sandbox::KeyExists(kShell + "\\" + c.name)) << c.label;
        EXPECT_EQ(c.secondRemains, sandbox::KeyExists(kCascadeShell + "\\" + c.name)) << c.label;
        EXPECT_TRUE(Text(kCascadeShell + "\\" + c.name, "LegacyDisable") == "<absent>") << c.label;
        std::optional<std::string> saved = host::FileBytes(file);
        EXPECT_EQ(c.saved, saved.has_value()) << c.label;
        if (saved) {
            // The first level's tree, as stored: its command names first.exe.
            EXPECT_NE(std::string::npos, saved->find(std::string("f\0i\0r\0s\0t\0", 10)))
                << c.label;
        }
    }
}

// The wide command line holds any character; one the ANSI code page lacks must not become
// another name on the way ("Bär" as "Bar", by a look-alike, in code page 936).
TEST_F(CommandLine, AnArgumentTheCodePageCannotHoldIsRefused) {
    bool utf8 = GetACP() == kCodePageUtf8;
    SeedEntry(kShell, "Bar", "\"bar.exe\"");
    if (utf8) {
        SeedEntry(kShell, "B\xC3\xA4r", "\"baer.exe\"");
    }
    for (const char* name : {"B\xC3\xA4r", "\xED\x95\x9C\xEA\xB8\x80"}) {  // Bär, 한글
        host::SetCommandLineArguments({kOwn, "delete", name});
        std::string errorBefore = host::WrittenText(Stream::Error);
        int exitCode = RunProcessCommandLine(kOwn);
        std::string error = host::WrittenText(Stream::Error).substr(errorBefore.size());
        EXPECT_TRUE(sandbox::KeyExists(kShell + "\\Bar")) << name;
        if (utf8) {
            EXPECT_NE(kExitUsage, exitCode) << name;
            continue;
        }
        EXPECT_EQ(kExitUsage, exitCode) << name;
        std::string shown = Utf8ToAnsi(name);
        EXPECT_EQ(0u, error.find(Line(text::Format(texts::kCliArgumentNotExact, {shown}))))
            << error;
    }
    if (utf8) {
        EXPECT_FALSE(sandbox::KeyExists(kShell + "\\B\xC3\xA4r"));
    }
}

TEST_F(CommandLine, ListNeedsNoRightsAndWritesEveryEntry) {
    SeedEntry(kShell, "Plain", "notepad.exe \"%V\"");
    sandbox::SetText(kShell + "\\Plain", "LegacyDisable", "");
    sandbox::CreateKey(kShell + "\\Bare");
    sandbox::SetText(kCascade, "MUIVerb", texts::kCascadeText);
    SeedEntry(kCascadeShell, "Quoted \"name\" / 100%", "\"C:\\a b\\c.exe\"");
    sandbox::SetText(kCascadeShell + "\\Quoted \"name\" / 100%", "MUIVerb", "Verb");
    host::SetElevated(false);

    Ran text = Command({"list"});
    EXPECT_EQ(kExitDone, text.exitCode);
    EXPECT_EQ("", text.error);
    // Enumeration order is the registry's; the first level comes first.
    EXPECT_EQ(
        "1\tBare\t\t\tenabled\r\n"
        "1\tPlain\tnotepad.exe \"%V\"\tC:\\\\x.ico\tdisabled\r\n"
        "1\tShortCut\t\t\tenabled\r\n"
        "2\tQuoted \"name\" / 100%\t\"C:\\\\a b\\\\c.exe\"\tC:\\\\x.ico\tenabled\r\n",
        text.output);

    Ran json = Command({"list", "--json"});
    EXPECT_EQ(kExitDone, json.exitCode);
    nlohmann::json parsed = nlohmann::json::parse(json.output);
    ASSERT_EQ(4u, parsed.size());
    EXPECT_EQ(parsed[0]["name"], "Bare");
    EXPECT_EQ(parsed[0]["command"], "");
    EXPECT_TRUE(parsed[0]["verb"].is_null());
    EXPECT_EQ(parsed[0]["disabled"], false);
    EXPECT_EQ(parsed[1]["disabled"], true);
    EXPECT_EQ(parsed[2]["verb"], Utf8(texts::kCascadeText));
    EXPECT_EQ(parsed[3]["level"], 2);
    EXPECT_EQ(parsed[3]["name"], "Quoted \"name\" / 100%");
    EXPECT_EQ(parsed[3]["command"], "\"C:\\a b\\c.exe\"");
    EXPECT_EQ(parsed[3]["verb"], "Verb");
}

// A tab, CR or LF in a name or command cannot forge a column or a line of the listing, and
// every field reads back as it was: a backslash is doubled, a code page 936 character whose
// second byte is 0x5C (乗) is not.
TEST_F(CommandLine, ListFieldsAreEscaped) {
    SeedEntry(kShell, "Tab\tName", "a.exe\r\nforged\tline");
    SeedEntry(kShell, "乗り換え", "C:\\乗\\x.exe");
    Ran run = Command({"list"});
    EXPECT_EQ(kExitDone, run.exitCode);
    EXPECT_EQ(Utf8("1\tTab\\tName\ta.exe\\r\\nforged\\tline\tC:\\\\x.ico\tenabled\r\n"
                   "1\t乗り換え\tC:\\\\乗\\\\x.exe\tC:\\\\x.ico\tenabled\r\n"),
              run.output);
}

// The listing is what a script reads: one that could not be written is a failure.
TEST_F(CommandLine, AListingNotWrittenFails) {
    SeedEntry(kShell, "Plain", "a.exe");
    host::SetWriteFails(Stream::Output, true);
    EXPECT_EQ(kExitFailed, Command({"list"}).exitCode);
    EXPECT_EQ(kExitFailed, Command({"list", "--json"}).exitCode);
}

TEST_F(CommandLine, OutputGoesToAConsoleAsTextAndElsewhereAsUtf8) {
    SeedEntry(kShell, "记事本", "notepad.exe");
    Ran redirected = Command({"list"});
    EXPECT_FALSE(host::WroteToConsole(Stream::Output));
    EXPECT_EQ(Utf8("1\t记事本\tnotepad.exe\tC:\\\\x.ico\tenabled\r\n"), redirected.output);
    host::SetConsole(Stream::Output, true);
    Ran shown = Command({"list"});
    EXPECT_TRUE(host::WroteToConsole(Stream::Output));
    EXPECT_EQ(redirected.output, shown.output);
}

TEST_F(CommandLine, RepairBackupAndRestoreAsTheWindowsButtons) {
    const std::string backup = "C:\\Tools\\Backup.reg";
    const std::string good = "Windows Registry Editor Version 5.00\r\n\r\n[" + kShell + "]\r\n";
    host::SetProcessRunner([&](const host::ProcessCall& call) {
        if (call.commandLine.rfind("Regedit /E", 0) == 0) {
            host::AdvanceClock(10000000);
            std::size_t open = call.commandLine.find('"');
            host::WriteFile(
                call.commandLine.substr(open + 1, call.commandLine.find('"', open + 1) - open - 1),
                good);
        }
        return true;
    });
    Ran repair = Command({"repair-icon"});
    EXPECT_EQ(kExitDone, repair.exitCode);
    EXPECT_EQ(Line(texts::kRepairDone), repair.error);
    EXPECT_EQ(kOwn, Text(kCascade, "Icon"));

    Ran saved = Command({"backup"});
    EXPECT_EQ(kExitDone, saved.exitCode) << saved.error;
    EXPECT_EQ(good, host::FileBytes(backup).value_or("<none>"));
    Ran savedThere = Command({"backup", "D:\\Saved\\menu.reg"});
    EXPECT_EQ(kExitDone, savedThere.exitCode);
    EXPECT_TRUE(host::FileBytes("D:\\Saved\\menu.reg"));

    Ran restored = Command({"restore"});
    EXPECT_EQ(kExitDone, restored.exitCode);
    EXPECT_EQ(Line(texts::kRestoreDone), restored.error);
    std::vector<host::ProcessCall> calls = host::StartedProcesses();
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ("C:\\Windows\\regedit.exe", calls[2].application);
    // The editor imports a private copy of the file.
    EXPECT_EQ(std::string(texts::kImportCommandStart) +
                  "C:\\Windows\\Temp\\Ventrix-4242-1\\Backup.reg" + texts::kImportCommandEnd,
              calls[2].commandLine);

    // A file naming keys outside the menu is refused before the editor sees it.
    host::WriteFile(backup, "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Elsewhere]\r\n");
    Ran refused = Command({"restore"});
    EXPECT_EQ(kExitFailed, refused.exitCode);
    EXPECT_EQ(Line(texts::kRestoreForeignKeys), refused.error);
    Ran missing = Command({"restore", "C:\\nowhere.reg"});
    EXPECT_EQ(kExitFailed, missing.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliFileMissing, {"C:\\nowhere.reg"})), missing.error);
    EXPECT_EQ(3u, host::StartedProcesses().size());

    host::SetElevated(false);
    Ran denied = Command({"repair-icon"});
    EXPECT_EQ(kExitFailed, denied.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliFailedNeedsAdmin, {texts::kCliActionRepair})),
              denied.error);
}

// `restore \\.\pipe\x`: a pipe serves a harmless file to the check and another to whoever
// opens it next. The registry editor imports a private copy of what was checked.
TEST_F(CommandLine, RestoreOfAPipeImportsWhatWasChecked) {
    const std::string good = "Windows Registry Editor Version 5.00\r\n\r\n[" + kShell + "]\r\n";
    const std::string hostile =
        "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run]"
        "\r\n\"x\"=\"C:\\\\planted.exe\"\r\n";
    host::ServeFile("\\\\.\\pipe\\x", {good, hostile});
    std::vector<std::string> imported;
    host::SetProcessRunner([&](const host::ProcessCall& call) {
        std::size_t open = call.commandLine.find('"');
        std::string file =
            call.commandLine.substr(open + 1, call.commandLine.find('"', open + 1) - open - 1);
        imported.push_back(host::FileBytes(file).value_or("<none>"));
        return true;
    });
    Ran restored = Command({"restore", "\\\\.\\pipe\\x"});
    EXPECT_EQ(kExitDone, restored.exitCode) << restored.error;
    EXPECT_EQ(Line(texts::kRestoreDone), restored.error);
    EXPECT_EQ(std::vector<std::string>{good}, imported);
    EXPECT_EQ(std::vector<std::string>{}, host::PathsBelow("C:\\Windows\\Temp"));
}

// `backup` to Backup.reg beside the program, or to a file named: a hard link or a reparse
// point there is refused as a failed backup, and what it leads to is left alone.
TEST_F(CommandLine, BackupRefusesALinkedFile) {
    const std::string good = "Windows Registry Editor Version 5.00\r\n\r\n[" + kShell + "]\r\n";
    const std::string secret = "C:\\Windows\\System32\\config\\secret.dat";
    host::SetProcessRunner([&](const host::ProcessCall& call) {
        std::size_t open = call.commandLine.find('"');
        host::AdvanceClock(10000000);
        host::WriteFile(
            call.commandLine.substr(open + 1, call.commandLine.find('"', open + 1) - open - 1),
            good);
        return true;
    });
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        std::string file;
        std::function<void(const std::string&)> plant;
        int exitCode;
    };
    for (const Case& c : {
             Case{"Backup.reg, a hard link",
                  {"backup"},
                  "C:\\Tools\\Backup.reg",
                  [&](const std::string& file) { host::AddHardLink(file, secret); },
                  kExitFailed},
             Case{"a named file, a reparse point",
                  {"backup", "D:\\menu.reg"},
                  "D:\\menu.reg",
                  [&](const std::string& file) { host::AddReparsePoint(file, secret); },
                  kExitFailed},
             Case{"a named file of its own",
                  {"backup", "D:\\own.reg"},
                  "D:\\own.reg",
                  [](const std::string& file) { host::WriteFile(file, "old"); },
                  kExitDone},
         }) {
        host::WriteFile(secret, "secret");
        c.plant(c.file);
        Ran ran = Command(c.arguments);
        EXPECT_EQ(c.exitCode, ran.exitCode) << c.label;
        EXPECT_EQ(c.exitCode == kExitDone ? Line(texts::kBackupDone)
                                          : Line(text::Format(texts::kBackupFileLinked, {c.file})),
                  ran.error)
            << c.label;
        EXPECT_EQ(std::optional<std::string>("secret"), host::FileBytes(secret)) << c.label;
        EXPECT_EQ(c.exitCode == kExitDone ? good : "secret",
                  host::FileBytes(c.file).value_or("<none>"))
            << c.label;
        EXPECT_EQ(std::vector<std::string>{}, host::PathsBelow("C:\\Windows\\Temp")) << c.label;
    }
}

TEST_F(CommandLine, DisableAndEnableTouchOnlyTheSwitch) {
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
        std::string firstSwitch;  // LegacyDisable afterwards, or "<absent>"
        std::string secondSwitch;
    };
    for (const Case& c : {
             Case{"no level: the first",
                  {"disable", "Both"},
                  kExitDone,
                  text::Format(texts::kCliDisabled, {"Both"}),
                  "",
                  "<absent>"},
             Case{"the second level",
                  {"disable", "Both", "--level", "2"},
                  kExitDone,
                  text::Format(texts::kCliDisabled, {"Both"}),
                  "<absent>",
                  ""},
             Case{"only at the second level, no level given",
                  {"disable", "Inner"},
                  kExitDone,
                  text::Format(texts::kCliDisabled, {"Inner"}),
                  "<absent>",
                  "<absent>"},
             Case{"enable what is on",
                  {"enable", "Both"},
                  kExitDone,
                  text::Format(texts::kCliEnabled, {"Both"}),
                  "<absent>",
                  "<absent>"},
             Case{"no such entry",
                  {"disable", "Nothing"},
                  kExitFailed,
                  text::Format(texts::kCliNoSuchEntry, {"Nothing"}),
                  "<absent>",
                  "<absent>"},
         }) {
        host::ResetPlatform();
        SeedEntry(kShell, "Both", "\"a.exe\"");
        SeedEntry(kCascadeShell, "Both", "\"b.exe\"");
        SeedEntry(kCascadeShell, "Inner", "\"c.exe\"");
        std::map<std::string, std::string> before = host::RegistrySnapshot();
        Ran run = Command(c.arguments);
        EXPECT_EQ(c.exitCode, run.exitCode) << c.label;
        EXPECT_EQ(Line(c.message), run.error) << c.label;
        EXPECT_EQ(c.firstSwitch, Text(kShell + "\\Both", "LegacyDisable")) << c.label;
        EXPECT_EQ(c.secondSwitch, Text(kCascadeShell + "\\Both", "LegacyDisable")) << c.label;
        // Nothing but the one value changed.
        std::map<std::string, std::string> after = host::RegistrySnapshot();
        EXPECT_EQ(before.size(), after.size()) << c.label;
        // Switched on again the same way, the entry is as it was.
        std::vector<std::string> back = c.arguments;
        back[0] = "enable";
        Command(back);
        EXPECT_EQ(before, host::RegistrySnapshot()) << c.label << ": on again, as before";
    }
    host::ResetPlatform();
    SeedEntry(kShell, "Kept", "\"a.exe\"");
    host::SetElevated(false);
    Ran denied = Command({"disable", "Kept"});
    EXPECT_EQ(kExitFailed, denied.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliFailedNeedsAdmin,
                                {text::Format(texts::kCliActionDisable, {"Kept"})})),
              denied.error);
}

// delete --save writes the entry as a registry file first, and a restore of that file brings it
// back exactly; a file that cannot be written keeps the entry.
TEST_F(CommandLine, DeleteSavesTheEntryFirstAndRestoreBringsItBack) {
    host::SetProcessRunner([](const host::ProcessCall&) { return true; });
    SeedEntry(kCascadeShell, "Saved", "\"C:\\a b\\c.exe\" \"%V\"");
    sandbox::SetText(kCascadeShell + "\\Saved", "MUIVerb", "Say \"hi\"");
    sandbox::SetRaw(kCascadeShell + "\\Saved\\command", "Flags", kRegDword, "\x2A\0\0\0"s);
    const std::string file = "C:\\Saves\\saved.reg";

    Ran saved = Command({"delete", "Saved", "--save", file});
    EXPECT_EQ(kExitDone, saved.exitCode) << saved.error;
    EXPECT_FALSE(sandbox::KeyExists(kCascadeShell + "\\Saved"));
    std::optional<std::string> bytes = host::FileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ("\xFF\xFE"s, bytes->substr(0, 2)) << "UTF-16LE with its byte order mark";
    const std::string key = "[" + kCascadeShell + "\\Saved]";
    std::string expected = "Windows Registry Editor Version 5.00\r\n\r\n" + key + "\r\n";
    std::string utf16;
    for (char c : expected) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_EQ(utf16, bytes->substr(2, utf16.size()));
    Ran restored = Command({"restore", file});
    EXPECT_EQ(kExitDone, restored.exitCode) << "the saved file passes the restore check";

    SeedEntry(kShell, "Locked", "x.exe");
    platform::ProcessHandle held = platform::OpenFileDenyingChanges(file.c_str());
    ASSERT_NE(nullptr, held);
    Ran unsaved = Command({"delete", "Locked", "--save", file});
    platform::CloseHandle(held);
    EXPECT_EQ(kExitFailed, unsaved.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kCliNotSaved, {file})), unsaved.error);
    EXPECT_TRUE(sandbox::KeyExists(kShell + "\\Locked"));
}

// When delete --save cannot read the entry whole, it says why: no such entry, no rights, any
// other error by its code, too large, or changed while read. Nothing is deleted or written.
TEST_F(CommandLine, SaveNamesTheCauseOfAFailedRead) {
    const std::string file = "C:\\Saves\\tool.reg";
    const std::string save = text::Format(texts::kCliActionSave, {"Tool"});
    struct Case {
        const char* label;
        std::function<void()> make;
        std::string told;
    };
    for (const Case& c : {
             Case{"no such entry", [] { sandbox::CreateKey(kShell + "\\Other"); },
                  text::Format(texts::kCliNoSuchEntry, {"Tool"})},
             Case{"no right to read a key of it",
                  [] { host::DenyKeyRights(kShell + "\\Tool\\command", kKeyQueryValue); },
                  text::Format(texts::kCliFailedNeedsAdmin, {save})},
             Case{"another error",
                  [] {
                      // Every read of a key's state fails so, whichever form is asked.
                      host::FailCall("RegQueryInfoKeyA", 1, 1117);
                      host::FailCall("RegQueryInfoKeyW", 1, 1117);
                  },
                  text::Format(texts::kCliFailedWithCode, {save, "1117"})},
             Case{"too large",
                  [] {
                      sandbox::SetRaw(kShell + "\\Tool", "Blob", kRegBinary,
                                      std::string(64u * 1024 * 1024 + 1, 'x'));
                  },
                  text::Format(texts::kCliTooLargeToSave, {"Tool"})},
             Case{"changed while read",
                  [] {
                      auto add = [] {
                          if (!sandbox::KeyExists(kShell + "\\Tool\\new")) {
                              sandbox::CreateKey(kShell + "\\Tool\\new");
                          }
                      };
                      host::BeforeCall("RegQueryInfoKeyA", 2, add);
                      host::BeforeCall("RegQueryInfoKeyW", 2, add);
                  },
                  text::Format(texts::kCliChangedWhileSaving, {"Tool"})},
         }) {
        host::ResetPlatform();
        if (std::string(c.label) != "no such entry") {
            SeedEntry(kShell, "Tool", "\"t.exe\"");
        }
        c.make();
        std::map<std::string, std::string> before = host::RegistrySnapshot();
        Ran run = Command({"delete", "Tool", "--level", "1", "--save", file});
        host::ClearFailures();
        EXPECT_EQ(kExitFailed, run.exitCode) << c.label;
        EXPECT_EQ(Line(c.told), run.error) << c.label;
        EXPECT_FALSE(host::FileBytes(file).has_value()) << c.label;
        if (std::string(c.label) != "changed while read") {
            EXPECT_EQ(before, host::RegistrySnapshot()) << c.label;
        }
        EXPECT_TRUE(sandbox::KeyExists(kShell + "\\Tool") ||
                    std::string(c.label) == "no such entry");
    }
}

// The saved tree is named as the registry stores it, not as typed: a restore makes that key.
TEST_F(CommandLine, DeleteSaveNamesTheTreeAsStored) {
    SeedEntry(kShell, "Notepad", "notepad.exe");
    const std::string file = "C:\\Saves\\notepad.reg";
    Ran run = Command({"delete", "notepad", "--save", file});
    EXPECT_EQ(kExitDone, run.exitCode) << run.error;
    std::optional<std::string> bytes = host::FileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_NE(std::string::npos, bytes->find(sandbox::Utf16(u"\\shell\\Notepad]\r\n")));
    EXPECT_EQ(std::string::npos, bytes->find(sandbox::Utf16(u"\\notepad]")));
}

// What was saved is what is deleted: an entry that changes after it was read and before it is
// deleted stays whole, and the message says so.
TEST_F(CommandLine, DeleteSaveDeletesNothingThatChangedSinceTheRead) {
    SeedEntry(kShell, "Tool", "\"t.exe\"");
    sandbox::SetText(kShell + "\\Tool\\sub", "a", "1");
    const std::string file = "C:\\Saves\\tool.reg";
    // Once the file is written, before the deletion begins, another process replaces a value of
    // the entry (the counts stay as they were).
    bool changed = false;
    for (std::size_t nth = 1; nth <= 40; ++nth) {
        host::BeforeCall("RegOpenKeyExA", nth, [&changed, file] {
            if (!changed && host::FileBytes(file)) {
                changed = true;
                RegistryAccess other;
                other.DeleteValue(kShell + "\\Tool\\sub", "a");
                other.WriteString(kShell + "\\Tool\\sub", "b", "2");
            }
        });
    }
    Ran run = Command({"delete", "Tool", "--save", file});
    EXPECT_TRUE(changed);
    EXPECT_EQ(kExitFailed, run.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kDeleteChangedSinceRead, {"Tool"})), run.error);
    EXPECT_EQ("2", Text(kShell + "\\Tool\\sub", "b"));
    EXPECT_EQ("\"t.exe\"", Text(kShell + "\\Tool\\command", ""));
}

// A deletion that could not finish deletes nothing: a second-level entry that refuses keeps the
// whole cascade, and the message names it and why.
TEST_F(CommandLine, DeleteOfATreeWithAKeyThatRefusesDeletesNothing) {
    SeedEntry(kCascadeShell, "Inner", "\"i.exe\"");
    SeedEntry(kCascadeShell, "Owned", "\"o.exe\"");
    SeedEntry(kCascadeShell, "Zed", "\"z.exe\"");
    host::DenyKeyRights(kCascadeShell + "\\Owned\\command", kDelete);
    std::map<std::string, std::string> before = host::RegistrySnapshot();
    Ran run = Command({"delete", "ShortCut"});
    EXPECT_EQ(kExitFailed, run.exitCode);
    EXPECT_EQ(Line(text::Format(texts::kDeleteKeyRefused,
                                {"ShortCut", "shell\\Owned\\command", texts::kReasonNeedsAdmin})),
              run.error);
    EXPECT_EQ(before, host::RegistrySnapshot());
}

// The saved file is written piece by piece, never built whole in memory: a tree of megabytes
// goes out in pieces of at most 64 KB.
TEST_F(CommandLine, DeleteSaveWritesTheFileInPieces) {
    SeedEntry(kShell, "Big", "\"b.exe\"");
    sandbox::SetRaw(kShell + "\\Big", "Blob", kRegBinary, std::string(1024 * 1024, 'x'));
    const std::string file = "C:\\Saves\\big.reg";
    Ran run = Command({"delete", "Big", "--save", file});
    EXPECT_EQ(kExitDone, run.exitCode) << run.error;
    std::optional<std::string> bytes = host::FileBytes(file);
    ASSERT_TRUE(bytes);
    EXPECT_LT(6u * 1024 * 1024, bytes->size()) << "three characters a byte, in UTF-16";
    EXPECT_GE(64u * 1024, host::LargestFileWrite());
}

}  // namespace
