// VentrixCmd.exe seen from outside: it is copied into a folder whose name code page 936 cannot
// hold and run there by CreateProcessW with its standard output and standard error on pipes (or
// its standard output in a file), against Wine's registry and Wine's own registry editor. Each
// case checks the exit code, both streams byte for byte and the registry afterwards.
//
// usage: command_line_tests PATH-OF-VentrixCmd.exe PATH-OF-zh_tool.exe PATH-OF-en_tool.exe
//                           PATH-OF-ko_tool.exe
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/CommandLine.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "tests/support/HostileKeyLines.h"
#include "tests/wine/support/ProgramDriver.h"

namespace {

using driver::ConsoleRun;
using driver::Differences;
using driver::Dword;
using driver::KeyExists;
using driver::Text;
using driver::Tree;
using driver::Values;
using driver::WindowsPath;

std::string programPath;
std::string zhToolPath;
std::string enToolPath;
std::string koToolPath;

constexpr char kRunFolder[] = "C:\\Ventrix 命令 ✔ 테스트";
constexpr char kRunProgram[] = "C:\\Ventrix 命令 ✔ 테스트\\VentrixCmd.exe";
constexpr char kDefaultBackup[] = "C:\\Ventrix 命令 ✔ 테스트\\Backup.reg";
constexpr char kBackgroundSub[] = "SOFTWARE\\Classes\\Directory\\Background";
constexpr char kShellSub[] = "SOFTWARE\\Classes\\Directory\\Background\\shell";
constexpr char kCascadeShellSub[] =
    "SOFTWARE\\Classes\\Directory\\Background\\shell\\ShortCut\\shell";
// A key outside the menu that a hostile backup file tries to create.
constexpr char kHostileSub[] = "Software\\VentrixCmdHostile";

std::string InRunFolder(const std::string& name) {
    return std::string(kRunFolder) + "\\" + name;
}

// A message line as the program writes it to standard error.
std::string Line(const std::string& message) {
    return message + "\r\n";
}

// What a usage error writes to standard error: the problem, then the usage.
std::string UsageError(const std::string& problem) {
    return Line(problem) + texts::kCliUsage;
}

std::string Describe(const ConsoleRun& run) {
    return "exit code " + std::to_string(run.exitCode) + "\n--- stdout:\n" + run.out +
           "\n--- stderr:\n" + run.err;
}

// Whether the bytes are well-formed UTF-8.
bool IsUtf8(const std::string& bytes) {
    return bytes.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                  static_cast<int>(bytes.size()), nullptr, 0) > 0;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    driver::Handle file(::CreateFileW(driver::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return file.Get() != INVALID_HANDLE_VALUE &&
           ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

// A UTF-16LE file with its byte order mark, as the registry editor writes and reads them.
std::string Utf16File(const std::string& text) {
    std::wstring wide = driver::Wide(text);
    std::string bytes("\xFF\xFE", 2);
    for (wchar_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

// A menu with entries of both levels: names inside and outside code page 936, one that
// differs from another only by a character code page 936 cannot hold, a quote in a name,
// values that put quoting to work, an entry without a command, values of other types, and
// the longest legal name.
Tree SampleMenu() {
    std::string longest;
    for (int i = 0; i < 51; ++i) {
        longest += "长名称条目";
    }
    Tree tree;
    tree[""];
    tree["写字板"] = {{"", Text("用写字板打开(&W)")},
                      {"Icon", Text("C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe,0")}};
    tree["写字板\\command"] = {
        {"", Text("\"C:\\Program Files\\Windows NT\\Accessories\\wordpad.exe\" \"%V\"")}};
    tree["여기서 열기 ✔"] = {{"MUIVerb", Text("여기서 열기 ✔(&K)")}};
    tree["여기서 열기 ✔\\command"] = {{"", Text("\"C:\\도구 ✔\\열기.exe\" \"%V\"")}};
    tree["여기서 열기 ?"] = {{"Icon", Text("C:\\?.exe")}};
    tree["Say \"hi\""] = {{"Extended", Text("")}, {"Icon", Text("\\\\server\\share\\say.exe,-3")}};
    tree["Say \"hi\"\\command"] = {{"", Text("say \"hi\" to \\\\server\\share\\ \"\" twice\\")}};
    tree["无命令"] = {{"Icon", Text("C:\\无命令.exe")}, {"LegacyDisable", Text("")}};
    tree[longest] = {{"Icon", Text("C:\\长名称.exe,0")}};
    tree[longest + "\\command"] = {{"", Text("\"C:\\长名称.exe\" \"%V\"")}};
    tree["ShortCut"] = {{"", Text("")},
                        {"MUIVerb", Text(texts::kCascadeText)},
                        {"SubCommands", Text(texts::kCascadeText)},
                        {"Icon", Text(std::string("\"") + kRunProgram + "\",0")}};
    tree["ShortCut\\shell"] = {};
    tree["ShortCut\\shell\\画图 😀"] = {{"MUIVerb", Text("画图 😀")}, {"Icon", Text("mspaint.exe")}};
    tree["ShortCut\\shell\\画图 😀\\command"] = {{"", Text("mspaint.exe \"%1\"")}};
    tree["ShortCut\\shell\\Calculator"] = {{"Flags", Dword(0x2A)}};
    tree["ShortCut\\shell\\Calculator\\command"] = {
        {"", Text("%SystemRoot%\\system32\\calc.exe", REG_EXPAND_SZ)}};
    return tree;
}

// The text of a REG_SZ or REG_EXPAND_SZ value of the tree, without its zero; empty when absent.
std::string TextOf(const Tree& tree, const std::string& key, const std::string& value) {
    auto found = tree.find(key);
    if (found == tree.end() || found->second.count(value) == 0) {
        return std::string();
    }
    std::string data = found->second.at(value).data;
    return data.substr(0, data.find('\0'));
}

// What `list` should print for the menu as the registry holds it: the first level in its
// enumeration order, then the second.
struct Listed {
    std::string text;
    nlohmann::json json = nlohmann::json::array();
};

// A field of the text listing as the program writes it: backslash, tab, CR and LF escaped.
std::string Field(const std::string& utf8) {
    std::string field;
    for (char c : utf8) {
        field += c == '\\'   ? "\\\\"
                 : c == '\t' ? "\\t"
                 : c == '\r' ? "\\r"
                 : c == '\n' ? "\\n"
                             : std::string(1, c);
    }
    return field;
}

Listed ExpectedListing(const Tree& tree) {
    Listed listed;
    for (int level : {1, 2}) {
        const std::string prefix = level == 1 ? "" : "ShortCut\\shell\\";
        for (const std::string& name : driver::Subkeys(level == 1 ? kShellSub : kCascadeShellSub)) {
            const std::string key = prefix + name;
            const std::string command = TextOf(tree, key + "\\command", "");
            const std::string icon = TextOf(tree, key, "Icon");
            const bool disabled = tree.at(key).count("LegacyDisable") != 0;
            listed.text += std::to_string(level) + "\t" + Field(name) + "\t" + Field(command) +
                           "\t" + Field(icon) + "\t" + (disabled ? "disabled" : "enabled") + "\r\n";
            nlohmann::json verb = nullptr;
            if (tree.at(key).count("MUIVerb") != 0) {
                verb = TextOf(tree, key, "MUIVerb");
            }
            listed.json.push_back({{"level", level},
                                   {"name", name},
                                   {"command", command},
                                   {"icon", icon},
                                   {"verb", verb},
                                   {"disabled", disabled}});
        }
    }
    return listed;
}

// Each case runs the program from its folder over a menu that holds only what the case puts
// there; afterwards the folder is gone and the menu is as it was before.
class CommandLineE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(programPath.empty())
            << "usage: command_line_tests PATH-OF-VentrixCmd.exe PATH-OF-zh_tool.exe "
               "PATH-OF-en_tool.exe PATH-OF-ko_tool.exe";
        ASSERT_EQ(static_cast<UINT>(CP_UTF8), ::GetACP()) << "this program's texts are UTF-8";
        ASSERT_FALSE(KeyExists(kHostileSub, HKEY_CURRENT_USER)) << "left over from an earlier run";
        ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
        comStarted = true;
        shellExisted = KeyExists(kShellSub);
        if (shellExisted) {
            std::string problems;
            driver::ReadTree(kShellSub, &baseline, &problems);
            ASSERT_EQ("", problems);
        }
        touched = true;
        ASSERT_EQ("", driver::EmptyKey(kShellSub));
        ASSERT_TRUE(::CreateDirectoryW(driver::Wide(kRunFolder).c_str(), nullptr) ||
                    ::GetLastError() == ERROR_ALREADY_EXISTS);
        ASSERT_TRUE(::CopyFileW(driver::Wide(programPath).c_str(),
                                driver::Wide(kRunProgram).c_str(), FALSE))
            << programPath << ": error " << ::GetLastError();
        made.push_back(kRunProgram);
    }

    void TearDown() override {
        for (const std::string& file : made) {
            ::DeleteFileW(driver::Wide(file).c_str());
        }
        ::RemoveDirectoryW(driver::Wide(kRunFolder).c_str());
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kHostileSub);
        if (touched) {
            EXPECT_EQ("", driver::EmptyKey(kShellSub));
            if (shellExisted) {
                EXPECT_EQ("", driver::WriteTree(kShellSub, baseline));
            } else {
                ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kShellSub);
            }
        }
        if (comStarted) {
            ::CoUninitialize();
        }
    }

    // Runs the program from its folder with `arguments`, standard output on a pipe or into
    // `outputFile`.
    ConsoleRun Run(const std::vector<std::string>& arguments, HANDLE outputFile = nullptr) {
        ConsoleRun run = driver::RunConsole(kRunProgram, arguments, kRunFolder, outputFile);
        EXPECT_TRUE(run.started) << "error " << run.startError;
        EXPECT_TRUE(run.ended) << "it was still running";
        return run;
    }

    // A file of the run folder, removed after the case.
    std::string MakeFile(const std::string& name, const std::string& bytes) {
        std::string path = InRunFolder(name);
        made.push_back(path);
        EXPECT_TRUE(WriteBytes(path, bytes)) << path;
        return path;
    }

    std::string MakeShortcut(const std::string& name, const std::string& target) {
        std::string path = InRunFolder(name);
        made.push_back(path);
        EXPECT_EQ(S_OK, driver::WriteShortcut(path, target)) << path;
        return path;
    }

    void Seed(const Tree& tree) { ASSERT_EQ("", driver::WriteTree(kShellSub, tree)); }

    Tree Snapshot() {
        Tree tree;
        std::string problems;
        driver::ReadTree(kShellSub, &tree, &problems);
        EXPECT_EQ("", problems);
        return tree;
    }

    std::vector<std::string> made;  // files of the run folder, removed afterwards
    Tree baseline;                  // the shell key's subtree before the case
    bool shellExisted = false;
    bool touched = false;
    bool comStarted = false;
};

// `list` and `list --json` over both levels, to a pipe and to a file: the lines in the
// registry's enumeration order, every name and value exactly, UTF-8 without a byte order mark
// whatever the console's code page, a missing command or icon empty, a missing MUIVerb null.
TEST_F(CommandLineE2E, ListPrintsBothLevelsAsTextAndJsonInUtf8) {
    Tree menu = SampleMenu();
    ASSERT_NO_FATAL_FAILURE(Seed(menu));
    ASSERT_EQ("", Differences(menu, Snapshot())) << "seeding";
    Listed expected = ExpectedListing(menu);
    ASSERT_NE(std::string::npos,
              expected.text.find("1\t여기서 열기 ✔\t\"C:\\\\도구 ✔\\\\열기.exe\""));
    ASSERT_NE(std::string::npos, expected.text.find("2\tCalculator\t%SystemRoot%"));

    struct Case {
        const char* label;
        bool json;
        bool toFile;
    };
    for (const Case& c :
         {Case{"text to a pipe", false, false}, Case{"json to a pipe", true, false},
          Case{"text to a file", false, true}, Case{"json to a file", true, true}}) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> arguments = {"list"};
        if (c.json) {
            arguments.push_back("--json");
        }
        ConsoleRun run;
        std::string output;
        if (c.toFile) {
            const std::string path = InRunFolder("列表 ✔.txt");
            made.push_back(path);
            {
                SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
                driver::Handle file(::CreateFileW(driver::Wide(path).c_str(), GENERIC_WRITE,
                                                  FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0,
                                                  nullptr));
                ASSERT_NE(INVALID_HANDLE_VALUE, file.Get());
                run = Run(arguments, file.Get());
            }
            ASSERT_TRUE(driver::ReadFileBytes(path, &output));
            EXPECT_EQ("", run.out);
        } else {
            run = Run(arguments);
            output = run.out;
        }
        ASSERT_EQ(static_cast<DWORD>(kExitDone), run.exitCode) << Describe(run);
        EXPECT_EQ("", run.err);
        EXPECT_TRUE(IsUtf8(output)) << output;
        EXPECT_NE(0u, output.rfind("\xEF\xBB\xBF", 0)) << "a byte order mark";
        if (!c.json) {
            EXPECT_EQ(expected.text, output);
            continue;
        }
        ASSERT_GE(output.size(), 2u);
        EXPECT_EQ("\r\n", output.substr(output.size() - 2));
        nlohmann::json parsed = nlohmann::json::parse(output, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << output;
        EXPECT_EQ(expected.json, parsed)
            << "got " << parsed.dump(1) << "\nexpected " << expected.json.dump(1);
    }
    EXPECT_EQ("", Differences(menu, Snapshot())) << "listing changes nothing";
}

// `add` writes the entry as the window does, at either level, for a built executable (the name
// from its version resource) and for a real shortcut (resolved to its target, the name from the
// target's version resource), or under a --name that the console's code page cannot hold. The
// first second-level entry writes the cascade, its icon the program where it runs.
TEST_F(CommandLineE2E, AddWritesEntriesOfBothLevelsFromExecutablesAndShortcuts) {
    const std::string toZh = MakeShortcut("截图 ✔ 快捷方式.lnk", zhToolPath);
    const std::string toEn = MakeShortcut("编辑器.lnk", enToolPath);
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int level;
        std::string name;
        std::string target;
    };
    const Case cases[] = {
        {"Chinese version resource, level 1", {"add", zhToolPath}, 1, "极速截图工具", zhToolPath},
        {"Korean version resource, level 2",
         {"add", koToolPath, "--level", "2"},
         2,
         "빠른 캡처 도구",
         koToolPath},
        {"shortcut, level 1", {"add", toEn, "--level", "1"}, 1, "Sample Editor", enToolPath},
        {"shortcut named as a relative path, --name outside code page 936, level 2",
         {"add", "截图 ✔ 快捷方式.lnk", "--name", "여기서 열기 ✔", "--level", "2"},
         2,
         "여기서 열기 ✔",
         zhToolPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleRun run = Run(c.arguments);
        EXPECT_EQ(static_cast<DWORD>(kExitDone), run.exitCode) << Describe(run);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(Line(texts::kInstallSucceeded), run.err);
        const std::string entry = (c.level == 1 ? "" : "ShortCut\\shell\\") + c.name;
        const std::string other = (c.level == 1 ? "ShortCut\\shell\\" : "") + c.name;
        Tree menu = Snapshot();
        Tree expected;
        expected[entry] = {{"", Text("")}, {"Icon", Text(c.target)}};
        if (c.level == 2) {
            expected[entry]["MUIVerb"] = Text(c.name);
        }
        expected[entry + "\\command"] = {{"", Text("\"" + c.target + "\"")}};
        Tree written;
        for (const auto& [below, values] : menu) {
            if (below == entry || below.rfind(entry + "\\", 0) == 0) {
                written[below] = values;
            }
        }
        EXPECT_EQ("", Differences(expected, written));
        EXPECT_EQ(0u, menu.count(other)) << "written at the other level too";
    }
    Tree menu = Snapshot();
    Values cascade = {{"", Text("")},
                      {"MUIVerb", Text(texts::kCascadeText)},
                      {"SubCommands", Text(texts::kCascadeText)},
                      {"Icon", Text(kRunProgram)}};
    EXPECT_EQ("", Differences({{"ShortCut", cascade}}, {{"ShortCut", menu["ShortCut"]}}));
    std::vector<std::string> first = driver::Subkeys(kShellSub);
    std::sort(first.begin(), first.end());
    EXPECT_EQ((std::vector<std::string>{"Sample Editor", "ShortCut", "极速截图工具"}), first);
}

// `add` of a shortcut whose target is no file, read through the real shell link object and
// looked for on the real disk: refused as any file that is not an executable, by the target's
// file name, and the menu's entries left as they were.
TEST_F(CommandLineE2E, AddRefusesShortcutsToNoFile) {
    const std::string folder = InRunFolder("文件夹 ✔.exe");
    ASSERT_TRUE(::CreateDirectoryW(driver::Wide(folder).c_str(), nullptr));
    struct Case {
        const char* label;
        std::string target;
        std::string shown;  // the file name the refusal names
    };
    const Case cases[] = {
        {"a folder named like a program", folder, "文件夹 ✔.exe"},
        {"a file that is not there", "C:\\不存在 ✔\\工具 😀.exe", "工具 😀.exe"},
        {"a drive that is not there", "Q:\\工具\\tool.exe", "tool.exe"},
    };
    const std::string link = MakeShortcut("坏 快捷方式 ✔.lnk", zhToolPath);
    ASSERT_NO_FATAL_FAILURE(Seed(SampleMenu()));
    Tree before = Snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(S_OK, driver::WriteShortcut(link, c.target));
        ConsoleRun run = Run({"add", link});
        EXPECT_EQ(static_cast<DWORD>(kExitUsage), run.exitCode) << Describe(run);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(UsageError(c.shown + texts::kNotAnExecutableSuffix), run.err);
        EXPECT_EQ("", Differences(before, Snapshot()));
    }
    EXPECT_TRUE(::RemoveDirectoryW(driver::Wide(folder).c_str()));
}

// `delete` without a level takes the first level first, then the second; with one, only that
// level. The entry goes with everything below it; a name that is not there is exit code 1 and
// changes nothing.
TEST_F(CommandLineE2E, DeleteTakesTheFirstLevelFirstUnlessALevelIsGiven) {
    Tree menu = SampleMenu();
    for (const std::string& below : {std::string(), std::string("ShortCut\\shell\\")}) {
        menu[below + "同名 ✔"] = {{"Icon", Text("C:\\同名.exe")}};
        menu[below + "同名 ✔\\command"] = {{"", Text("\"C:\\同名.exe\"")}};
    }
    ASSERT_NO_FATAL_FAILURE(Seed(menu));
    struct Step {
        std::vector<std::string> arguments;
        DWORD exitCode;
        std::string err;
        std::vector<std::string> gone;  // keys of the menu this step removes
    };
    const std::string twice = "同名 ✔";
    const Step steps[] = {
        {{"delete", "写字板", "--level", "2"},
         kExitFailed,
         Line(text::Format(texts::kCliNoSuchEntry, {"写字板"})),
         {}},
        {{"delete", twice},
         kExitDone,
         Line(texts::kDeletedPrefix + twice + texts::kDeletedSuffix),
         {twice, twice + "\\command"}},
        {{"delete", twice},
         kExitDone,
         Line(texts::kDeletedPrefix + twice + texts::kDeletedSuffix),
         {"ShortCut\\shell\\" + twice, "ShortCut\\shell\\" + twice + "\\command"}},
        {{"delete", twice}, kExitFailed, Line(text::Format(texts::kCliNoSuchEntry, {twice})), {}},
        {{"delete", "画图 😀", "--level", "1"},
         kExitFailed,
         Line(text::Format(texts::kCliNoSuchEntry, {"画图 😀"})),
         {}},
        {{"delete", "画图 😀", "--level", "2"},
         kExitDone,
         Line(texts::kDeletedPrefix + std::string("画图 😀") + texts::kDeletedSuffix),
         {"ShortCut\\shell\\画图 😀", "ShortCut\\shell\\画图 😀\\command"}},
        {{"delete", "여기서 열기 ✔"},
         kExitDone,
         Line(texts::kDeletedPrefix + std::string("여기서 열기 ✔") + texts::kDeletedSuffix),
         {"여기서 열기 ✔", "여기서 열기 ✔\\command"}},
    };
    for (const Step& step : steps) {
        std::string label;
        for (const std::string& argument : step.arguments) {
            label += " " + argument;
        }
        SCOPED_TRACE(label);
        ConsoleRun run = Run(step.arguments);
        EXPECT_EQ(step.exitCode, run.exitCode) << Describe(run);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(step.err, run.err);
        for (const std::string& key : step.gone) {
            ASSERT_EQ(1u, menu.erase(key)) << key;
        }
        EXPECT_EQ("", Differences(menu, Snapshot()));
    }
    EXPECT_TRUE(KeyExists(std::string(kShellSub) + "\\여기서 열기 ?"))
        << "a name spelt alike in code page 936 went too";
}

// `backup` through the registry editor, to Backup.reg beside the program and to a named file;
// then the menu is emptied or changed, and `restore` brings the shell key back byte for byte.
TEST_F(CommandLineE2E, BackupAndRestoreGiveBackTheShellKeyByteForByte) {
    Tree menu = SampleMenu();
    ASSERT_NO_FATAL_FAILURE(Seed(menu));
    Tree before = Snapshot();
    ASSERT_EQ("", Differences(menu, before)) << "seeding";
    made.push_back(kDefaultBackup);
    const std::string named = InRunFolder("副本 ✔.reg");
    made.push_back(named);

    struct Case {
        const char* label;
        std::vector<std::string> backup;
        std::string file;
        bool empty;  // the menu emptied before the restore; otherwise changed
        std::vector<std::string> restore;
    };
    const Case cases[] = {
        {"Backup.reg beside the program, menu emptied",
         {"backup"},
         kDefaultBackup,
         true,
         {"restore"}},
        {"a named file, values changed",
         {"backup", "副本 ✔.reg"},
         named,
         false,
         {"restore", named}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleRun run = Run(c.backup);
        ASSERT_EQ(static_cast<DWORD>(kExitDone), run.exitCode) << Describe(run);
        EXPECT_EQ(Line(texts::kBackupDone), run.err);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(std::vector<std::string>{}, driver::PrivateFolders()) << "after the backup";
        std::string bytes;
        ASSERT_TRUE(driver::ReadFileBytes(c.file, &bytes)) << c.file;
        ASSERT_EQ(0u, bytes.rfind(Utf16File("Windows Registry Editor Version 5.00"), 0));
        EXPECT_EQ("", Differences(before, Snapshot())) << "a backup changes nothing";

        if (c.empty) {
            ASSERT_EQ("", driver::EmptyKey(kShellSub));
            ASSERT_TRUE(driver::Subkeys(kShellSub).empty());
        } else {
            driver::Key key;
            ASSERT_EQ(ERROR_SUCCESS,
                      key.Open(std::string(kShellSub) + "\\写字板\\command", KEY_ALL_ACCESS));
            ASSERT_EQ(ERROR_SUCCESS, driver::SetText(key, nullptr, "changed.exe"));
            ASSERT_EQ(
                ERROR_SUCCESS,
                ::RegDeleteTreeW(
                    HKEY_LOCAL_MACHINE,
                    driver::Wide(std::string(kShellSub) + "\\ShortCut\\shell\\画图 😀").c_str()));
            ASSERT_NE("", Differences(before, Snapshot()));
        }
        run = Run(c.restore);
        EXPECT_EQ(static_cast<DWORD>(kExitDone), run.exitCode) << Describe(run);
        EXPECT_EQ(Line(texts::kRestoreDone), run.err);
        EXPECT_EQ("", Differences(before, Snapshot())) << "the restored shell key";
        EXPECT_EQ(std::vector<std::string>{}, driver::PrivateFolders()) << "after the restore";
    }
}

// `backup` to a file that is a hard link to another: exit code 1, the refusal named, and
// neither name's content written.
TEST_F(CommandLineE2E, BackupRefusesAHardLinkedFile) {
    ASSERT_NO_FATAL_FAILURE(Seed(SampleMenu()));
    const std::string target = InRunFolder("linked target.txt");
    made.push_back(target);
    made.push_back(kDefaultBackup);
    ASSERT_TRUE(WriteBytes(target, "untouched"));
    ASSERT_TRUE(::CreateHardLinkW(driver::Wide(kDefaultBackup).c_str(),
                                  driver::Wide(target).c_str(), nullptr))
        << "error " << ::GetLastError();
    ConsoleRun run = Run({"backup"});
    EXPECT_EQ(static_cast<DWORD>(kExitFailed), run.exitCode) << Describe(run);
    EXPECT_EQ(Line(text::Format(texts::kBackupFileLinked, {kDefaultBackup})), run.err);
    for (const std::string& name : {target, std::string(kDefaultBackup)}) {
        std::string bytes;
        EXPECT_TRUE(driver::ReadFileBytes(name, &bytes)) << name;
        EXPECT_EQ("untouched", bytes) << name;
    }
    EXPECT_EQ(std::vector<std::string>{}, driver::PrivateFolders());
}

// A restore file that names a key outside the menu is refused before the registry editor sees
// it, and a missing one is reported; both are exit code 1 and import nothing.
TEST_F(CommandLineE2E, RestoreRefusesForeignKeysAndMissingFiles) {
    ASSERT_NO_FATAL_FAILURE(Seed(SampleMenu()));
    Tree before = Snapshot();
    const std::string hostile = MakeFile(
        "外来 ✔.reg",
        Utf16File(
            "Windows Registry Editor Version 5.00\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell\\Planted]\r\n"
            "@=\"planted\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\VentrixCmdHostile]\r\n"
            "\"Planted\"=\"yes\"\r\n\r\n"));
    const std::string missing = InRunFolder("没有 ✔.reg");
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        std::string err;
    };
    const Case cases[] = {
        {"foreign keys", {"restore", hostile}, Line(texts::kRestoreForeignKeys)},
        {"missing file",
         {"restore", missing},
         Line(text::Format(texts::kCliFileMissing, {missing}))},
        {"missing Backup.reg",
         {"restore"},
         Line(text::Format(texts::kCliFileMissing, {kDefaultBackup}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleRun run = Run(c.arguments);
        EXPECT_EQ(static_cast<DWORD>(kExitFailed), run.exitCode) << Describe(run);
        EXPECT_EQ(c.err, run.err);
        EXPECT_FALSE(KeyExists(kHostileSub, HKEY_CURRENT_USER)) << "the key outside was created";
        EXPECT_EQ("", Differences(before, Snapshot())) << "something was imported";
    }
    // A key line with a second "]" names a key beside the menu's own as the registry editor
    // reads it: in either format, no such file reaches the editor, and nothing appears beside
    // the menu's key.
    const std::vector<std::string> beside = driver::Subkeys(kBackgroundSub);
    for (const char* line : hostile::kSecondBracketLines) {
        for (bool unicode : {true, false}) {
            SCOPED_TRACE(std::string(line) + (unicode ? " (5.00)" : " (REGEDIT4)"));
            std::string text =
                std::string(unicode ? "Windows Registry Editor Version 5.00" : "REGEDIT4") +
                "\r\n\r\n" + line + "\r\n@=\"planted\"\r\n";
            const std::string file = MakeFile(unicode ? "bracket-5.reg" : "bracket-4.reg",
                                              unicode ? Utf16File(text) : text);
            ConsoleRun run = Run({"restore", file});
            EXPECT_EQ(static_cast<DWORD>(kExitFailed), run.exitCode) << Describe(run);
            EXPECT_EQ(Line(texts::kRestoreForeignKeys), run.err);
            EXPECT_EQ(beside, driver::Subkeys(kBackgroundSub)) << "a key beside the menu's";
            EXPECT_EQ("", Differences(before, Snapshot())) << "something was imported";
        }
    }
}

// disable and enable switch only LegacyDisable; delete --save writes the entry as a registry
// file first, and the real registry editor's import of that file (restore) gives the entry back
// byte for byte, at either level.
TEST_F(CommandLineE2E, SwitchingAndSavingKeepEveryByte) {
    ASSERT_NO_FATAL_FAILURE(Seed(SampleMenu()));
    const Tree before = Snapshot();
    for (const char* name : {"写字板", "画图 😀"}) {
        SCOPED_TRACE(name);
        const std::string key =
            std::string(name) == "写字板" ? name : std::string("ShortCut\\shell\\") + name;
        ConsoleRun off = Run({"disable", name});
        EXPECT_EQ(static_cast<DWORD>(kExitDone), off.exitCode) << Describe(off);
        EXPECT_EQ(Line(text::Format(texts::kCliDisabled, {name})), off.err);
        Tree disabled = Snapshot();
        EXPECT_EQ(1u, disabled.at(key).count("LegacyDisable"));
        ConsoleRun on = Run({"enable", name});
        EXPECT_EQ(static_cast<DWORD>(kExitDone), on.exitCode) << Describe(on);
        EXPECT_EQ("", Differences(before, Snapshot())) << "on again, as before";

        const std::string saved = InRunFolder(std::string(name) + ".reg");
        made.push_back(saved);
        ConsoleRun deleted = Run({"delete", name, "--save", saved});
        EXPECT_EQ(static_cast<DWORD>(kExitDone), deleted.exitCode) << Describe(deleted);
        EXPECT_EQ(0u, Snapshot().count(key)) << "deleted";
        ConsoleRun restored = Run({"restore", saved});
        EXPECT_EQ(static_cast<DWORD>(kExitDone), restored.exitCode) << Describe(restored);
        EXPECT_EQ("", Differences(before, Snapshot())) << "the saved entry, imported";
    }
}

// A registry link inside an entry, to a key outside the menu: delete --save saves the link and
// deletes it as a link; the key it named stays whole, and no byte of it is in the saved file.
TEST_F(CommandLineE2E, ALinkInAnEntryIsDeletedAsALinkAndItsTargetKept) {
    const char* targetSub = "SOFTWARE\\VentrixLinkTarget";
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, targetSub);
    ASSERT_EQ("", driver::WriteTree(targetSub, {{"", {{"Precious", Text("keep me")}}},
                                                {"Inner", {{"More", Text("and me")}}}}));
    ASSERT_NO_FATAL_FAILURE(
        Seed({{"链接 ✔", {{"Icon", Text("x.exe")}}}, {"链接 ✔\\command", {{"", Text("x.exe")}}}}));
    HKEY entry = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                              driver::Wide(std::string(kShellSub) + "\\链接 ✔").c_str(), 0,
                              KEY_ALL_ACCESS, &entry));
    HKEY link = nullptr;
    LONG created = ::RegCreateKeyExW(entry, L"捷径", 0, nullptr, REG_OPTION_CREATE_LINK,
                                     KEY_ALL_ACCESS | KEY_CREATE_LINK, nullptr, &link, nullptr);
    ::RegCloseKey(entry);
    ASSERT_EQ(ERROR_SUCCESS, created);
    const std::wstring target = L"\\REGISTRY\\MACHINE\\SOFTWARE\\VentrixLinkTarget";
    LONG set = ::RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK,
                                reinterpret_cast<const BYTE*>(target.data()),
                                static_cast<DWORD>(target.size() * sizeof(wchar_t)));
    ::RegCloseKey(link);
    ASSERT_EQ(ERROR_SUCCESS, set);

    const std::string saved = InRunFolder("链接.reg");
    made.push_back(saved);
    ConsoleRun deleted = Run({"delete", "链接 ✔", "--save", saved});
    EXPECT_EQ(static_cast<DWORD>(kExitDone), deleted.exitCode) << Describe(deleted);
    EXPECT_FALSE(KeyExists(std::string(kShellSub) + "\\链接 ✔"));
    Tree kept;
    std::string problems;
    ASSERT_TRUE(driver::ReadTree(targetSub, &kept, &problems));
    EXPECT_EQ("", Differences({{"", {{"Precious", Text("keep me")}}},
                               {"Inner", {{"More", Text("and me")}}}},
                              kept));
    std::string file;
    ASSERT_TRUE(driver::ReadFileBytes(saved, &file));
    const std::wstring precious = L"Precious";
    EXPECT_EQ(std::string::npos,
              file.find(std::string(reinterpret_cast<const char*>(precious.data()),
                                    precious.size() * sizeof(wchar_t))));
    const std::wstring linkLine = L"\"SymbolicLinkValue\"=hex(6):5c,00,52,00,45,00";
    EXPECT_NE(std::string::npos,
              file.find(std::string(reinterpret_cast<const char*>(linkLine.data()),
                                    linkLine.size() * sizeof(wchar_t))))
        << "the link's own value is saved";
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, targetSub);
}

// Exit code 2 and the usage on standard error for every way to call it wrongly, a non-executable
// among them; exit code 1 for a file that is not there; `help` prints the usage on standard
// output. None of them writes to the registry.
TEST_F(CommandLineE2E, ExitCodesAndMessagesOfWrongCalls) {
    ASSERT_NO_FATAL_FAILURE(Seed(SampleMenu()));
    Tree before = Snapshot();
    MakeFile("说明 ✔.txt", "not a program");
    const std::string missing = InRunFolder("缺少 ✔.exe");
    struct Case {
        std::vector<std::string> arguments;
        DWORD exitCode;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{}, kExitUsage, "", UsageError(text::Format(texts::kCliMissingArgument, {"COMMAND"}))},
        {{"列出"}, kExitUsage, "", UsageError(text::Format(texts::kCliUnknownCommand, {"列出"}))},
        {{"list", "--bogus"},
         kExitUsage,
         "",
         UsageError(text::Format(texts::kCliUnknownOption, {"--bogus"}))},
        {{"list", "extra"},
         kExitUsage,
         "",
         UsageError(text::Format(texts::kCliExtraArgument, {"extra"}))},
        {{"add"}, kExitUsage, "", UsageError(text::Format(texts::kCliMissingArgument, {"FILE"}))},
        {{"delete"},
         kExitUsage,
         "",
         UsageError(text::Format(texts::kCliMissingArgument, {"NAME"}))},
        {{"add", zhToolPath, "--level"},
         kExitUsage,
         "",
         UsageError(text::Format(texts::kCliMissingArgument, {"--level"}))},
        {{"add", zhToolPath, "--level", "3"},
         kExitUsage,
         "",
         UsageError(text::Format(texts::kCliBadLevel, {"3"}))},
        {{"delete", "写字板", "--level", "二"},
         kExitUsage,
         "",
         UsageError(text::Format(texts::kCliBadLevel, {"二"}))},
        {{"add", zhToolPath, "--name", "新建\\条目 ✔"},
         kExitUsage,
         "",
         UsageError(texts::kNameHasBackslash)},
        {{"delete", "写字板\\command"}, kExitUsage, "", UsageError(texts::kNameHasBackslash)},
        {{"delete", "ShortCut\\shell\\画图 😀", "--level", "1"},
         kExitUsage,
         "",
         UsageError(texts::kNameHasBackslash)},
        {{"add", "说明 ✔.txt"},
         kExitUsage,
         "",
         UsageError(std::string("说明 ✔.txt") + texts::kNotAnExecutableSuffix)},
        {{"add", missing}, kExitFailed, "", Line(text::Format(texts::kCliFileMissing, {missing}))},
        {{"delete", "没有 ✔"},
         kExitFailed,
         "",
         Line(text::Format(texts::kCliNoSuchEntry, {"没有 ✔"}))},
        {{"help"}, kExitDone, texts::kCliUsage, ""},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& argument : c.arguments) {
            label += " " + argument;
        }
        SCOPED_TRACE("VentrixCmd" + label);
        ConsoleRun run = Run(c.arguments);
        EXPECT_EQ(c.exitCode, run.exitCode) << Describe(run);
        EXPECT_EQ(c.out, run.out);
        EXPECT_EQ(c.err, run.err);
        EXPECT_EQ("", Differences(before, Snapshot())) << "the registry changed";
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    text::UseCodePage(CP_UTF8);
    if (argc > 4) {
        programPath = WindowsPath(argv[1]);
        zhToolPath = WindowsPath(argv[2]);
        enToolPath = WindowsPath(argv[3]);
        koToolPath = WindowsPath(argv[4]);
    }
    return RUN_ALL_TESTS();
}
