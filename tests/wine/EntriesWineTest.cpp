// Installing, deleting and repairing entries as a user does it, against Wine's registry, shell
// and version library: Ventrix.exe runs in its own process on a private X display, and this
// process drops files on its main window, fills in the name-choice window, answers the
// program's message boxes and reads back what was written.
//
// usage: entries_tests PATH-OF-Ventrix.exe PATH-OF-zh_tool.exe PATH-OF-en_tool.exe
//                      PATH-OF-ko_tool.exe PATH-OF-planted-VERSION.dll
// The three tools carry the version resources of resources/ChineseVersion.rc,
// resources/EnglishVersion.rc and resources/KoreanVersion.rc. With VENTRIX_SCREENSHOT set, the
// name-choice window is saved there as a 24-bit BMP; VENTRIX_DISABLED_SCREENSHOT and
// VENTRIX_TOOLTIP_SCREENSHOT save the list with a disabled entry and the window with the
// tooltip showing.
#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Text.h"
#include "common/Texts.h"
#include "tests/wine/support/ProgramDriver.h"
#include "ui/MainWindow.h"
#include "ui/NameChoiceWindow.h"

namespace {

using namespace std::string_literals;
using driver::Box;
using driver::Click;
using driver::KeyExists;
using driver::ListTexts;
using driver::Subkeys;
using driver::WaitUntil;
using driver::Wide;
using driver::WindowsPath;

std::string programPath;
std::string zhToolPath;
std::string enToolPath;
std::string koToolPath;
std::string plantedDllPath;

constexpr DWORD kStartTimeoutMs = 20000;
constexpr DWORD kExitTimeoutMs = 10000;
// How long a message box that should not come is waited for.
constexpr DWORD kNoBoxMs = 500;
// The class of the common controls' tooltip.
constexpr char kTooltipClass[] = "tooltips_class32";

const std::string kShellSub = "SOFTWARE\\Classes\\Directory\\Background\\shell";
const std::string kCascadeSub = kShellSub + "\\ShortCut";
const std::string kCascadeShellSub = kCascadeSub + "\\shell";

// A first-level name of the longest legal length, 255 Chinese characters: 765 bytes in UTF-8,
// and with the shell key's path longer than the 8-bit calls take.
std::string LongestName() {
    std::string name;
    for (int i = 0; i < 51; ++i) {
        name += "长名称条目";
    }
    return name;
}

// Every entry name the cases make at the first level; none may be there before a case.
const std::vector<std::string>& EntryNames() {
    static const std::vector<std::string> names = {
        "极速 截图",   "Sample Tool",   "截图 快捷方式",  "旧 条目",
        "여기서 열기", "Open ✔ here",   "Open ? here",    "😀 Emoji",
        LongestName(), "中文目录 工具", "빠른 캡처 도구", "😀 表情 ✔"};
    return names;
}

// --- The registry, below HKEY_LOCAL_MACHINE ---

// The text of a REG_SZ value (name "" is the default value), read as UTF-16 and given in
// UTF-8; "<absent>" when the key or the value is missing, "<type N>" for a value of another
// type.
std::string ValueText(const std::string& sub, const char* name) {
    driver::Key key;
    if (key.Open(sub) != ERROR_SUCCESS) {
        return "<absent>";
    }
    DWORD type = 0;
    wchar_t data[1024] = {};
    DWORD size = sizeof data - sizeof data[0];
    LONG status = ::RegQueryValueExW(key.Get(), Wide(name).c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(data), &size);
    if (status != ERROR_SUCCESS) {
        return status == ERROR_FILE_NOT_FOUND ? "<absent>"
                                              : "<error " + std::to_string(status) + ">";
    }
    if (type != REG_SZ) {
        return "<type " + std::to_string(type) + ">";
    }
    return driver::Narrow(std::wstring(data));
}

// Removes the key `sub` below HKEY_LOCAL_MACHINE with everything below it; a path of any
// length.
void DeleteTree(const std::string& sub) {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(sub).c_str());
}

void SetText(const std::string& sub, const char* name, const std::string& text) {
    driver::Key key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(sub)) << sub;
    EXPECT_EQ(ERROR_SUCCESS, driver::SetText(key, name, text));
}

// What the main list should show: the first-level entries, then the second-level ones.
std::vector<std::string> EntriesInRegistry() {
    std::vector<std::string> names = Subkeys(kShellSub);
    std::vector<std::string> second = Subkeys(kCascadeShellSub);
    names.insert(names.end(), second.begin(), second.end());
    return names;
}

// Runs a console program of the prefix and returns what it wrote to its output.
std::string RunAndRead(std::string commandLine, DWORD& exitCode) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        return "<no pipe>";
    }
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process = {};
    BOOL started = ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                    CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    ::CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            output.append(buffer, got);
        }
        ::WaitForSingleObject(process.hProcess, kExitTimeoutMs);
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
    } else {
        output = "<not started: error " + std::to_string(::GetLastError()) + ">";
    }
    ::CloseHandle(readEnd);
    return output;
}

// --- Windows of another process ---

// The text a control of another process holds. Asked for with WM_GETTEXT: GetWindowText
// answers for another process's window from its caption, which an edit box's typing leaves
// unchanged.
std::string ControlText(HWND control) {
    wchar_t text[512] = {};
    LRESULT length = ::SendMessageW(control, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return driver::Narrow(text, static_cast<int>(length));
}

// --- Shell links ---

// Arguments the test shortcuts carry: the program takes the target alone.
constexpr char kShortcutArguments[] = "--tray \"C:\\a b\"";

// The target a shell link gives back when loaded, as the program loads it.
std::string ReadShortcutTarget(const std::string& linkPath) {
    driver::Com<IShellLinkA> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  link.Receive()))) {
        return "<no link object>";
    }
    driver::Com<IPersistFile> file;
    char path[MAX_PATH] = {};
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.Receive())) ||
        FAILED(file->Load(Wide(linkPath).c_str(), STGM_READ)) ||
        FAILED(link->GetPath(path, sizeof path, nullptr, SLGP_UNCPRIORITY))) {
        return "<not loaded>";
    }
    return path;
}

// Each case starts the program over a registry without any of its entries or the cascade;
// afterwards the program is gone and whatever a case made is removed.
class EntriesE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(programPath.empty() || zhToolPath.empty() || enToolPath.empty() ||
                     koToolPath.empty() || plantedDllPath.empty())
            << "usage: entries_tests PATH-OF-Ventrix.exe PATH-OF-zh_tool.exe PATH-OF-en_tool.exe "
               "PATH-OF-ko_tool.exe PATH-OF-planted-VERSION.dll";
        ASSERT_EQ(static_cast<UINT>(CP_UTF8), ::GetACP()) << "this program's texts are UTF-8";
        ASSERT_FALSE(KeyExists(kCascadeSub))
            << "the cascade is there already; a case would remove it";
        for (const std::string& name : EntryNames()) {
            ASSERT_FALSE(KeyExists(kShellSub + "\\" + name))
                << name << " is there already; a case would remove it";
        }
        owned = true;
    }

    void TearDown() override {
        program.End(kExitTimeoutMs);
        // The mouse goes back to the screen's corner, away from where the next case's window
        // shows.
        ::SetCursorPos(0, 0);
        if (owned) {
            for (const std::string& name : EntryNames()) {
                DeleteTree(kShellSub + "\\" + name);
            }
            DeleteTree(kCascadeSub);
        }
        for (const std::string& file : files) {
            ::DeleteFileA(file.c_str());
        }
        for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
            ::RemoveDirectoryA(folder->c_str());
        }
    }

    void Start(const std::string& exe = programPath, const char* folder = nullptr) {
        ASSERT_TRUE(program.Start(exe, folder)) << exe << ": error " << ::GetLastError();
        window = driver::WaitForTopLevel(program, nullptr, texts::kMainTitle, kStartTimeoutMs);
        // The wait ended before its time was up: the window showed, or the program ended.
        ASSERT_TRUE(window != nullptr || !program.Running());
        ASSERT_NE(nullptr, window) << "no visible window titled " << texts::kMainTitle;
        list = ::GetDlgItem(window, kEntryListId);
        // Returns once the program's thread is back in its message loop.
        driver::AwaitMessageLoop(window);
    }

    // A file of this case in the prefix's temporary folder, removed afterwards.
    std::string TemporaryFile(const std::string& name) {
        char folder[MAX_PATH] = {};
        ::GetTempPathA(sizeof folder, folder);
        files.push_back(std::string(folder) + name);
        ::DeleteFileA(files.back().c_str());
        return files.back();
    }

    // A copy of the built tool `tool` at `folder`\`fileName`, both removed afterwards; its path.
    std::string CopyTool(const std::string& tool, const std::string& folder,
                         const std::string& fileName) {
        if (::CreateDirectoryA(folder.c_str(), nullptr)) {
            folders.push_back(folder);
        }
        std::string path = folder + "\\" + fileName;
        files.push_back(path);
        EXPECT_TRUE(::CopyFileA(tool.c_str(), path.c_str(), FALSE))
            << path << ": error " << ::GetLastError();
        return path;
    }

    // Drops files on the main window, their names in the program's ANSI code page or in UTF-16
    // (`wide`) as Explorer hands them over.
    void Drop(const std::vector<std::string>& names, bool wide = false) {
        ASSERT_EQ("", driver::DropFiles(program, window, names, wide));
    }

    // Waits for the program's message box, reads it and presses `button` (IDOK, IDCANCEL) as
    // the mouse would; returns once the box has gone.
    Box Answer(int button) {
        Box box = driver::AwaitBox(program);
        if (box.dialog == nullptr) {
            ADD_FAILURE() << "no message box came";
            return {nullptr, "<none>", "<none>"};
        }
        EXPECT_TRUE(driver::Press(box, button))
            << "no button " << button << " in \"" << box.text << "\", or the box stayed open";
        EXPECT_EQ(texts::kMessageCaption, box.caption) << box.text;
        return box;
    }

    void ExpectNoMessageBox() {
        Box box = driver::AwaitBox(program, kNoBoxMs);
        if (box.dialog != nullptr) {
            ADD_FAILURE() << "unexpected message box \"" << box.text << "\"";
        }
    }

    HWND WaitForNameWindow() {
        HWND found = driver::WaitForTopLevel(program, nullptr, texts::kNameChoiceTitle);
        if (found != nullptr) {
            // Returns once the window's loop runs, its list filled.
            driver::AwaitMessageLoop(found);
        }
        return found;
    }

    // Types `name` into the name box as the keyboard would leave it.
    static void TypeName(HWND nameWindow, const std::string& name) {
        ::SendMessageW(::GetDlgItem(nameWindow, kNameBoxId), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(Wide(name).c_str()));
    }

    static bool Checked(HWND parent, int id) {
        return ::SendMessageA(::GetDlgItem(parent, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }

    // Selects the listed item named `name` and double-clicks it, as the list box reports a
    // double-click to its parent.
    void DoubleClickItem(const std::string& name) {
        std::vector<std::string> listed = ListTexts(list);
        auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(listed.end(), at) << name << " is not listed";
        ASSERT_NE(LB_ERR, ::SendMessageA(list, LB_SETCURSEL, at - listed.begin(), 0));
        ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(kEntryListId, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(list));
    }

    // Clicks the listed item named `name` as the mouse does: the list selects it and takes the
    // keyboard focus.
    void ClickItem(const std::string& name) {
        std::vector<std::string> listed = ListTexts(list);
        auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(listed.end(), at) << name << " is not listed";
        auto height = static_cast<int>(::SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        LPARAM point = MAKELPARAM(5, static_cast<int>(at - listed.begin()) * height + height / 2);
        ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::PostMessageA(list, WM_LBUTTONUP, 0, point);
        EXPECT_TRUE(driver::AwaitMessageLoop(window));
    }

    // Moves the mouse over the listed item named `name` as a hand moves it: a few small
    // steps, each one mouse input of its own, to a point inside the item.
    void HoverItem(const std::string& name) {
        std::vector<std::string> listed = ListTexts(list);
        auto at = std::find(listed.begin(), listed.end(), name);
        ASSERT_NE(listed.end(), at) << name << " is not listed";
        auto height = static_cast<int>(::SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        POINT point = {30, static_cast<int>(at - listed.begin()) * height + height / 2};
        ASSERT_TRUE(::ClientToScreen(list, &point));
        const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
        const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
        for (int step = 3; step >= 0; --step) {
            INPUT input = {};
            input.type = INPUT_MOUSE;
            input.mi.dx = (point.x + 4 * step) * 65536 / screenWidth;
            input.mi.dy = point.y * 65536 / screenHeight;
            input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            ASSERT_EQ(1u, ::SendInput(1, &input, sizeof input)) << "error " << ::GetLastError();
            ::Sleep(40);
        }
    }

    // A key pressed where the focus is (posted there, as the keyboard would deliver it).
    void PressKey(HWND target, WPARAM key) {
        ::PostMessageA(target, WM_KEYDOWN, key, 1);
        ::PostMessageA(target, WM_KEYUP, key, 0xC0000001);
        EXPECT_TRUE(driver::AwaitMessageLoop(window));
    }

    // Waits until the main list shows what the registry holds, and expects that it does.
    // Ctrl+Z, with Ctrl held until the key has done its work (the box of the undo is up): the
    // entry `name` comes back at `key` exactly as `before`, and the list shows it.
    void ExpectCtrlZBringsBack(const std::string& name, const std::string& key,
                               const driver::Tree& before) {
        {
            driver::CtrlHeld ctrl(program);
            ASSERT_TRUE(ctrl.Held());
            ::PostMessageA(list, WM_KEYDOWN, 'Z', 1);
            EXPECT_EQ(texts::kUndoDonePrefix + name + texts::kUndoDoneSuffix, Answer(IDOK).text);
        }
        driver::Tree after;
        std::string problems;
        ASSERT_TRUE(driver::ReadTree(key, &after, &problems)) << problems;
        EXPECT_EQ("", driver::Differences(before, after));
        ExpectListShowsRegistry();
    }

    void ExpectListShowsRegistry() {
        WaitUntil([&] { return ListTexts(list) == EntriesInRegistry(); });
        EXPECT_EQ(EntriesInRegistry(), ListTexts(list));
    }

    driver::Program program;
    HWND window = nullptr;
    HWND list = nullptr;
    std::vector<std::string> files;
    std::vector<std::string> folders;  // made by a case, removed after its files
    bool owned = false;
};

// Shortcuts made by the shell link object, with Chinese names, are dropped together: the one
// to a document is refused by name, the one to an executable (in a folder whose name code page
// 936 cannot hold) opens the name-choice window with the target's names and the shortcut's
// own, and the entry starts the target without the link's arguments.
TEST_F(EntriesE2E, DroppedShortcutsAreResolvedThroughTheShellLink) {
    const std::string tool = CopyTool(zhToolPath, "C:\\快捷 도구 ✔", "截图.exe");
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    const std::string document = TemporaryFile("说明 文档.txt");
    std::FILE* file = std::fopen(document.c_str(), "w");
    ASSERT_NE(nullptr, file) << document;
    std::fputs("text", file);
    std::fclose(file);
    const std::string documentLink = TemporaryFile("说明.lnk");
    const std::string toolLink = TemporaryFile("我的 工具.LNK");
    ASSERT_EQ(S_OK, driver::WriteShortcut(documentLink, document, kShortcutArguments));
    ASSERT_EQ(S_OK, driver::WriteShortcut(toolLink, tool, kShortcutArguments));
    ASSERT_EQ(tool, ReadShortcutTarget(toolLink)) << "the link as the platform reads it";
    ::CoUninitialize();

    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Drop({documentLink, toolLink}));
    EXPECT_EQ(std::string("说明 文档.txt") + texts::kNotAnExecutableSuffix, Answer(IDOK).text);
    HWND names = WaitForNameWindow();
    ASSERT_NE(nullptr, names);
    EXPECT_EQ((std::vector<std::string>{"极速截图工具", "极速截图", "截图", "我的 工具"}),
              ListTexts(::GetDlgItem(names, kCandidateListId)));

    TypeName(names, "截图 快捷方式");
    Click(names, kButtonUseId);
    EXPECT_EQ(texts::kInstallSucceeded, Answer(IDOK).text);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(names); }));
    const std::string entry = kShellSub + "\\截图 快捷方式";
    EXPECT_EQ("\"" + tool + "\"", ValueText(entry + "\\command", ""));
    EXPECT_EQ(tool, ValueText(entry, "Icon"));
}

// Each tool opens the name-choice window with its description, product name and file name, in
// that order, read from the string table its version resource names, and the window's own
// texts as written; cancelling writes nothing. The window is photographed with the Chinese
// tool's names.
TEST_F(EntriesE2E, CandidatesComeFromTheVersionResource) {
    struct Case {
        const std::string* path;
        std::vector<std::string> candidates;
    };
    const Case cases[] = {
        {&zhToolPath, {"极速截图工具", "极速截图", "zh_tool"}},
        {&enToolPath, {"Sample Editor", "Sample Suite", "en_tool"}},
    };
    std::vector<std::string> before = EntriesInRegistry();
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.path);
        ASSERT_NO_FATAL_FAILURE(Drop({*c.path}));
        HWND names = WaitForNameWindow();
        ASSERT_NE(nullptr, names);
        EXPECT_EQ(c.candidates, ListTexts(::GetDlgItem(names, kCandidateListId)));
        EXPECT_EQ("", ControlText(::GetDlgItem(names, kNameBoxId)));
        for (std::size_t i = 0; i < kNameChoiceLayout.controlCount; ++i) {
            const platform::ControlLayout& control = kNameChoiceLayout.controls[i];
            if (control.kind != platform::ControlKind::ListBox &&
                control.kind != platform::ControlKind::EditBox) {
                EXPECT_EQ(std::string(control.text), ControlText(::GetDlgItem(names, control.id)))
                    << "control id " << control.id;
            }
        }
        EXPECT_TRUE(Checked(names, kRadioFirstLevelId));
        EXPECT_FALSE(Checked(names, kRadioSecondLevelId));
        EXPECT_FALSE(::IsWindowEnabled(window)) << "the main window takes input under it";

        if (c.path == &zhToolPath) {
            // Painting follows the messages already waiting.
            ::Sleep(500);
            driver::Picture picture = driver::CaptureWindow(names);
            ASSERT_FALSE(picture.bits.empty()) << "the screen could not be read";
            if (const char* path = std::getenv("VENTRIX_SCREENSHOT")) {
                EXPECT_TRUE(driver::SaveBitmap(picture, WindowsPath(path))) << path;
            }
        }

        Click(names, kButtonCancelId);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(names); })) << "the window stayed open";
        EXPECT_TRUE(::IsWindowEnabled(window));
        EXPECT_TRUE(WaitUntil([&] { return ::GetForegroundWindow() == window; }, 2000))
            << "the main window fell behind";
        ExpectNoMessageBox();
    }
    EXPECT_EQ(before, EntriesInRegistry());
    EXPECT_FALSE(KeyExists(kCascadeSub));
}

// "使用" writes the entry in its layout at the level chosen: at the second level below the
// cascade "快捷", which is made with it. The main list shows it afterwards, and Wine's own
// reg tool reads the same values.
TEST_F(EntriesE2E, UseWritesTheEntryAtTheLevelChosen) {
    struct Case {
        const std::string* tool;
        int candidate;  // selected before typing; -1 for none
        std::string candidateText;
        std::string name;
        bool secondLevel;
    };
    const Case cases[] = {
        {&zhToolPath, -1, "", "极速 截图", false},
        {&enToolPath, 1, "Sample Suite", "Sample Tool", true},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Drop({*c.tool}));
        HWND names = WaitForNameWindow();
        ASSERT_NE(nullptr, names);
        if (c.candidate >= 0) {
            // A click on a candidate: selected, and reported to the window.
            HWND candidates = ::GetDlgItem(names, kCandidateListId);
            ::SendMessageA(candidates, LB_SETCURSEL, static_cast<WPARAM>(c.candidate), 0);
            ::SendMessageA(names, WM_COMMAND, MAKEWPARAM(kCandidateListId, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(candidates));
            EXPECT_EQ(c.candidateText, ControlText(::GetDlgItem(names, kNameBoxId)));
        }
        TypeName(names, c.name);
        if (c.secondLevel) {
            ::SendMessageA(::GetDlgItem(names, kRadioSecondLevelId), BM_CLICK, 0, 0);
            EXPECT_FALSE(Checked(names, kRadioFirstLevelId));
            EXPECT_TRUE(Checked(names, kRadioSecondLevelId));
        }
        Click(names, kButtonUseId);
        EXPECT_EQ(texts::kInstallSucceeded, Answer(IDOK).text);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(names); })) << "the window stayed open";
        ExpectNoMessageBox();

        const std::string entry = (c.secondLevel ? kCascadeShellSub : kShellSub) + "\\" + c.name;
        EXPECT_EQ("", ValueText(entry, ""));
        EXPECT_EQ("\"" + *c.tool + "\"", ValueText(entry + "\\command", ""));
        EXPECT_EQ(*c.tool, ValueText(entry, "Icon"));
        EXPECT_EQ(c.secondLevel ? c.name : "<absent>", ValueText(entry, "MUIVerb"));
        EXPECT_EQ((std::vector<std::string>{"command"}), Subkeys(entry));
        EXPECT_FALSE(KeyExists((c.secondLevel ? kShellSub : kCascadeShellSub) + "\\" + c.name))
            << "written at the other level too";

        std::vector<std::string> listed = ListTexts(list);
        EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), c.name));
        ExpectListShowsRegistry();
    }

    // The cascade, made for the second-level entry.
    EXPECT_EQ("", ValueText(kCascadeSub, ""));
    EXPECT_EQ(texts::kCascadeText, ValueText(kCascadeSub, "MUIVerb"));
    EXPECT_EQ(texts::kCascadeText, ValueText(kCascadeSub, "SubCommands"));
    EXPECT_EQ(programPath, ValueText(kCascadeSub, "Icon"));
    EXPECT_EQ("", ValueText(kCascadeShellSub, ""));
    EXPECT_EQ((std::vector<std::string>{"Sample Tool"}), Subkeys(kCascadeShellSub));

    // Both entries as reg.exe lists them (in its code page, 936): the key, then its command key,
    // each value as "name    REG_SZ    data" (the default value's name is translated).
    struct Listing {
        std::string name;
        bool secondLevel;
        const std::string* tool;
    };
    for (const Listing& l :
         {Listing{"极速 截图", false, &zhToolPath}, Listing{"Sample Tool", true, &enToolPath}}) {
        const std::string key = (l.secondLevel ? kCascadeShellSub : kShellSub) + "\\" + l.name;
        SCOPED_TRACE(key);
        DWORD exitCode = 1;
        std::string output = driver::Recode(
            RunAndRead("C:\\windows\\system32\\reg.exe query \"HKLM\\" + key + "\" /s", exitCode),
            936);
        EXPECT_EQ(0u, exitCode) << output;
        auto has = [&](const std::string& piece) {
            return output.find(piece) != std::string::npos;
        };
        EXPECT_TRUE(has("\r\nHKEY_LOCAL_MACHINE\\" + key + "\r\n")) << output;
        EXPECT_TRUE(has("\r\nHKEY_LOCAL_MACHINE\\" + key + "\\command\r\n")) << output;
        EXPECT_TRUE(has("    Icon    REG_SZ    " + *l.tool + "\r\n")) << output;
        EXPECT_TRUE(has("    REG_SZ    \"" + *l.tool + "\"\r\n")) << output;
        EXPECT_EQ(l.secondLevel, has("    MUIVerb    REG_SZ    " + l.name + "\r\n")) << output;
    }
}

// Executables whose paths, version resources or chosen names code page 936 cannot hold (or
// that come from a Chinese folder) are installed with exactly the names and paths given: the
// command quotes the path, the icon names it, and the list shows the name as written.
TEST_F(EntriesE2E, InstallWritesNamesAndPathsExactly) {
    struct Case {
        const char* label;
        const std::string* tool;
        std::string folder;    // where the tool is copied to first; "": dropped where built
        std::string fileName;  // its name there
        bool wide;             // dropped with UTF-16 names, as Explorer does
        std::vector<std::string> candidates;
        int candidate;  // the candidate chosen as the name; -1: `typed` is typed in
        std::string typed;
        bool secondLevel;
    };
    const Case cases[] = {
        {"from a Chinese folder",
         &zhToolPath,
         "C:\\安装 测试",
         "截图工具.exe",
         false,
         {"极速截图工具", "极速截图", "截图工具"},
         -1,
         "中文目录 工具",
         false},
        {"from a folder outside code page 936",
         &enToolPath,
         "C:\\도구 ✔ 😀",
         "편집기.exe",
         true,
         {"Sample Editor", "Sample Suite", "편집기"},
         2,
         "",
         true},
        {"with a Korean FileDescription",
         &koToolPath,
         "",
         "",
         true,
         {"빠른 캡처 도구", "빠른 캡처", "ko_tool"},
         0,
         "",
         false},
        {"with an emoji in the name box",
         &zhToolPath,
         "",
         "",
         false,
         {"极速截图工具", "极速截图", "zh_tool"},
         -1,
         "😀 表情 ✔",
         false},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path =
            c.folder.empty() ? *c.tool : CopyTool(*c.tool, c.folder, c.fileName);
        ASSERT_NO_FATAL_FAILURE(Drop({path}, c.wide));
        HWND names = WaitForNameWindow();
        ASSERT_NE(nullptr, names);
        HWND candidates = ::GetDlgItem(names, kCandidateListId);
        EXPECT_EQ(c.candidates, ListTexts(candidates));
        std::string name = c.typed;
        if (c.candidate >= 0) {
            name = c.candidates[static_cast<std::size_t>(c.candidate)];
            ::SendMessageA(candidates, LB_SETCURSEL, static_cast<WPARAM>(c.candidate), 0);
            ::SendMessageA(names, WM_COMMAND, MAKEWPARAM(kCandidateListId, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(candidates));
        } else {
            TypeName(names, name);
        }
        EXPECT_EQ(name, ControlText(::GetDlgItem(names, kNameBoxId)));
        if (c.secondLevel) {
            ::SendMessageA(::GetDlgItem(names, kRadioSecondLevelId), BM_CLICK, 0, 0);
        }
        Click(names, kButtonUseId);
        EXPECT_EQ(texts::kInstallSucceeded, Answer(IDOK).text);
        EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(names); })) << "the window stayed open";

        const std::string entry = (c.secondLevel ? kCascadeShellSub : kShellSub) + "\\" + name;
        EXPECT_EQ("", ValueText(entry, ""));
        EXPECT_EQ("\"" + path + "\"", ValueText(entry + "\\command", ""));
        EXPECT_EQ(path, ValueText(entry, "Icon"));
        EXPECT_EQ(c.secondLevel ? name : "<absent>", ValueText(entry, "MUIVerb"));
        EXPECT_EQ((std::vector<std::string>{"command"}), Subkeys(entry));
        std::vector<std::string> listed = ListTexts(list);
        EXPECT_EQ(1, std::count(listed.begin(), listed.end(), name)) << name;
        ExpectListShowsRegistry();
    }
}

// Entries whose names code page 936 cannot hold, and a first-level one of the longest legal
// name, are listed exactly and deleted exactly at both levels. Names that differ only where
// code page 936 would put '?' are different entries: deleting either leaves the other, and
// every other entry with its command, untouched.
TEST_F(EntriesE2E, NamesOutsideCodePage936AreListedAndDeletedExactly) {
    struct Entry {
        std::string name;
        bool secondLevel;
        std::string Key() const {
            return (secondLevel ? kCascadeShellSub : kShellSub) + "\\" + name;
        }
        std::string Command() const { return "notepad.exe \"" + name + "\""; }
    };
    // In the order they are deleted: of each ✔/? pair one goes first and the other is then
    // checked to be intact.
    const Entry entries[] = {
        {"Open ✔ here", false}, {"하위 ?", true},       {"여기서 열기", false}, {"😀 Emoji", false},
        {LongestName(), false}, {"Open ? here", false}, {"하위 ✔", true},       {"😀 하위", true},
    };
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "MUIVerb", texts::kCascadeText));
    for (const Entry& e : entries) {
        ASSERT_NO_FATAL_FAILURE(SetText(e.Key() + "\\command", "", e.Command()));
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    ExpectListShowsRegistry();
    std::vector<std::string> listed = ListTexts(list);
    for (const Entry& e : entries) {
        EXPECT_EQ(1, std::count(listed.begin(), listed.end(), e.name)) << e.name;
    }

    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const Entry& gone = entries[i];
        SCOPED_TRACE(gone.name);
        ASSERT_NO_FATAL_FAILURE(DoubleClickItem(gone.name));
        EXPECT_EQ(texts::kDeleteQuestionPrefix + gone.name + texts::kDeleteQuestionSuffix,
                  Answer(IDOK).text);
        EXPECT_EQ(texts::kDeletedPrefix + gone.name + texts::kDeletedSuffix, Answer(IDOK).text);
        ExpectNoMessageBox();
        EXPECT_FALSE(KeyExists(gone.Key()));
        for (std::size_t j = i + 1; j < std::size(entries); ++j) {
            EXPECT_EQ(entries[j].Command(), ValueText(entries[j].Key() + "\\command", ""))
                << entries[j].name << " was touched";
        }
        ExpectListShowsRegistry();
    }
    EXPECT_EQ(std::vector<std::string>{}, Subkeys(kCascadeShellSub));
}

// A double-click on an item asks first: Cancel keeps the entry; OK removes its whole key tree,
// at either level, and the cascade with every entry below it, and says so.
TEST_F(EntriesE2E, DoubleClickDeletesTheEntryAfterAsking) {
    const std::string command = "C:\\windows\\system32\\notepad.exe";
    ASSERT_NO_FATAL_FAILURE(SetText(kShellSub + "\\旧 条目", "", ""));
    ASSERT_NO_FATAL_FAILURE(SetText(kShellSub + "\\旧 条目", "Icon", command));
    ASSERT_NO_FATAL_FAILURE(SetText(kShellSub + "\\旧 条目\\command", "", "\"" + command + "\""));
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "", ""));
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "MUIVerb", texts::kCascadeText));
    for (const char* name : {"Inner", "Other"}) {
        ASSERT_NO_FATAL_FAILURE(SetText(kCascadeShellSub + "\\" + name, "MUIVerb", name));
        ASSERT_NO_FATAL_FAILURE(
            SetText(kCascadeShellSub + "\\" + name + "\\command", "", "\"" + command + "\""));
    }

    struct Case {
        std::string name;
        std::string key;  // the entry's key below HKEY_LOCAL_MACHINE
        int answer;
        std::vector<std::string> goneAlso;  // keys that go with it
    };
    const Case cases[] = {
        {"旧 条目", kShellSub + "\\旧 条目", IDCANCEL, {}},
        {"旧 条目", kShellSub + "\\旧 条目", IDOK, {}},
        {"Inner", kCascadeShellSub + "\\Inner", IDOK, {}},
        {"ShortCut", kCascadeSub, IDOK, {kCascadeShellSub + "\\Other"}},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    ExpectListShowsRegistry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.answer == IDOK ? ", OK" : ", Cancel"));
        ASSERT_NO_FATAL_FAILURE(DoubleClickItem(c.name));
        EXPECT_EQ(texts::kDeleteQuestionPrefix + c.name + texts::kDeleteQuestionSuffix,
                  Answer(c.answer).text);
        if (c.answer == IDOK) {
            EXPECT_EQ(texts::kDeletedPrefix + c.name + texts::kDeletedSuffix, Answer(IDOK).text);
        }
        ExpectNoMessageBox();
        EXPECT_EQ(c.answer != IDOK, KeyExists(c.key));
        for (const std::string& key : c.goneAlso) {
            EXPECT_FALSE(KeyExists(key)) << key;
        }
        std::vector<std::string> listed = ListTexts(list);
        EXPECT_EQ(c.answer != IDOK,
                  std::find(listed.begin(), listed.end(), c.name) != listed.end());
        ExpectListShowsRegistry();
    }
}

// Space in the list switches the entry off: its name is drawn in the grey of disabled text.
// Space again switches it on; Delete from a button deletes after asking; Ctrl+Z brings the
// tree back as it was.
TEST_F(EntriesE2E, KeysSwitchDeleteAndUndoAndTheGreyIsDrawn) {
    const std::string key = kShellSub + "\\旧 条目";
    ASSERT_NO_FATAL_FAILURE(SetText(key, "Icon", "C:\\x.exe"));
    ASSERT_NO_FATAL_FAILURE(SetText(key + "\\command", "", "\"C:\\x.exe\" \"%V\""));
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeShellSub + "\\Inner\\command", "", "y.exe"));
    driver::Tree before;
    std::string problems;
    ASSERT_TRUE(driver::ReadTree(key, &before, &problems)) << problems;
    ASSERT_NO_FATAL_FAILURE(Start());

    ASSERT_NO_FATAL_FAILURE(ClickItem("旧 条目"));
    PressKey(list, VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return ValueText(key, "LegacyDisable") == ""; }));
    ASSERT_NO_FATAL_FAILURE(ClickItem("Inner"));
    ::Sleep(300);
    driver::Picture picture = driver::CaptureWindow(window);
    ASSERT_FALSE(picture.bits.empty());
    if (const char* path = std::getenv("VENTRIX_DISABLED_SCREENSHOT")) {
        driver::SaveBitmap(picture, WindowsPath(path));
    }
    // The disabled item's row, in the picture's coordinates.
    std::vector<std::string> listed = ListTexts(list);
    auto row =
        static_cast<int>(std::find(listed.begin(), listed.end(), "旧 条目") - listed.begin());
    auto height = static_cast<int>(::SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    POINT origin = {0, row * height};
    ::ClientToScreen(list, &origin);
    RECT frame;
    ::GetWindowRect(window, &frame);
    int grey = 0;
    int black = 0;
    for (int y = origin.y - frame.top; y < origin.y - frame.top + height; ++y) {
        for (int x = origin.x - frame.left; x < origin.x - frame.left + 200; ++x) {
            COLORREF pixel = picture.At(x, y);
            grey += pixel == ::GetSysColor(COLOR_GRAYTEXT) ? 1 : 0;
            black += pixel == RGB(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 5) << "the disabled name in COLOR_GRAYTEXT";
    EXPECT_EQ(0, black);

    ASSERT_NO_FATAL_FAILURE(ClickItem("旧 条目"));
    PressKey(list, VK_SPACE);
    EXPECT_TRUE(WaitUntil([&] { return ValueText(key, "LegacyDisable") == "<absent>"; }));

    // Space left the item selected once the list was filled again.
    EXPECT_TRUE(WaitUntil([&] { return ::SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR; }));
    PressKey(::GetDlgItem(window, kButtonRepairId), VK_DELETE);
    EXPECT_EQ(texts::kDeleteQuestionPrefix + "旧 条目"s + texts::kDeleteQuestionSuffix,
              Answer(IDOK).text);
    EXPECT_EQ(texts::kDeletedPrefix + "旧 条目"s + texts::kDeletedSuffix, Answer(IDOK).text);
    EXPECT_FALSE(KeyExists(key));

    ExpectCtrlZBringsBack("旧 条目", key, before);
}

// The tooltip over the list tells, for the item under the mouse, its level, its command, its
// icon and whether it is switched off, leaving out what the entry lacks, and names the keys.
// The mouse is moved by input as a hand moves it, from item to item; the text is read back from
// the tooltip that shows.
TEST_F(EntriesE2E, TheTooltipTellsWhatTheEntryUnderTheMouseRuns) {
    const std::string old = kShellSub + "\\旧 条目";
    ASSERT_NO_FATAL_FAILURE(SetText(old, "Icon", "C:\\x.exe"));
    ASSERT_NO_FATAL_FAILURE(SetText(old, "LegacyDisable", ""));
    ASSERT_NO_FATAL_FAILURE(SetText(old + "\\command", "", "\"C:\\x.exe\" \"%V\""));
    ASSERT_NO_FATAL_FAILURE(SetText(kShellSub + "\\Sample Tool\\command", "", "notepad.exe"));
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "MUIVerb", texts::kCascadeText));
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "Icon", "C:\\Ventrix\\Ventrix.exe"));
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeShellSub + "\\Inner", "Icon", "y.ico"));
    ASSERT_NO_FATAL_FAILURE(SetText(kCascadeShellSub + "\\Inner\\command", "", "y.exe"));

    const std::string command = texts::kTipCommand;
    const std::string icon = texts::kTipIcon;
    struct Case {
        std::string name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"旧 条目",
         {texts::kTipFirstLevel, command + "\"C:\\x.exe\" \"%V\"", icon + "C:\\x.exe",
          texts::kTipDisabled, texts::kTipKeys}},
        {"Sample Tool", {texts::kTipFirstLevel, command + "notepad.exe", texts::kTipKeys}},
        {"Inner", {texts::kTipSecondLevel, command + "y.exe", icon + "y.ico", texts::kTipKeys}},
        {"ShortCut", {texts::kTipFirstLevel, icon + "C:\\Ventrix\\Ventrix.exe", texts::kTipKeys}},
        {"旧 条目",
         {texts::kTipFirstLevel, command + "\"C:\\x.exe\" \"%V\"", icon + "C:\\x.exe",
          texts::kTipDisabled, texts::kTipKeys}},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        for (const std::string& line : c.lines) {
            expected += (expected.empty() ? "" : "\r\n") + line;
        }
        ASSERT_NO_FATAL_FAILURE(HoverItem(c.name));
        HWND tip = nullptr;
        std::string shown;
        WaitUntil(
            [&] {
                tip = driver::FindTopLevel(program.Id(), kTooltipClass, nullptr);
                shown = tip != nullptr ? ControlText(tip) : "<no tooltip>";
                return shown == expected;
            },
            5000);
        EXPECT_EQ(expected, shown);
    }

    // The window with the tooltip over the disabled entry, as the user sees both.
    if (const char* path = std::getenv("VENTRIX_TOOLTIP_SCREENSHOT")) {
        HWND tip = driver::FindTopLevel(program.Id(), kTooltipClass, nullptr);
        ASSERT_NE(nullptr, tip);
        RECT area;
        RECT tipArea;
        ::GetWindowRect(window, &area);
        ::GetWindowRect(tip, &tipArea);
        ::UnionRect(&area, &area, &tipArea);
        driver::Picture picture = driver::CaptureScreen(area);
        ASSERT_FALSE(picture.bits.empty());
        EXPECT_TRUE(driver::SaveBitmap(picture, WindowsPath(path)));
    }
}

// "修复图标" points the cascade's icon at the running program, whether the cascade is there or
// not (then only the icon value is made), and says it is done.
TEST_F(EntriesE2E, RepairPointsTheCascadeIconAtTheProgram) {
    struct Case {
        const char* label;
        bool cascade;
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const Case& c : {Case{"without a cascade", false}, Case{"with a cascade", true}}) {
        SCOPED_TRACE(c.label);
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kCascadeSub.c_str());
        if (c.cascade) {
            ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "", ""));
            ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "MUIVerb", texts::kCascadeText));
            ASSERT_NO_FATAL_FAILURE(SetText(kCascadeSub, "Icon", "C:\\Old\\Ventrix.exe"));
        }
        Click(window, kButtonRepairId);
        EXPECT_EQ(texts::kRepairDone, Answer(IDOK).text);
        ExpectNoMessageBox();
        EXPECT_EQ(programPath, ValueText(kCascadeSub, "Icon"));
        EXPECT_EQ(c.cascade ? "" : "<absent>", ValueText(kCascadeSub, ""));
        EXPECT_EQ(c.cascade ? texts::kCascadeText : "<absent>", ValueText(kCascadeSub, "MUIVerb"));
    }
}

// The file dialog's library is loaded when the dialog is first wanted: a double-click on the
// label opens it, and Cancel closes it without anything else happening.
TEST_F(EntriesE2E, DoubleClickOnTheLabelOpensTheFileDialog) {
    ASSERT_NO_FATAL_FAILURE(Start());
    HWND label = ::GetDlgItem(window, kLabelDropId);
    ASSERT_NE(nullptr, label);
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(kLabelDropId, STN_DBLCLK),
                   reinterpret_cast<LPARAM>(label));
    HWND dialog =
        driver::WaitForTopLevel(program, driver::kMessageBoxClass, nullptr, kStartTimeoutMs);
    ASSERT_NE(nullptr, dialog) << "no file dialog";
    EXPECT_FALSE(::IsWindowEnabled(window)) << "the main window takes input under the dialog";
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(driver::WaitUntil([&] { return !::IsWindow(dialog); }));
    EXPECT_TRUE(driver::AwaitMessageLoop(window));
    EXPECT_TRUE(::IsWindowEnabled(window));
    ExpectNoMessageBox();
}

// A VERSION.dll planted beside the program is never loaded for the program where the loader
// looks for DLLs as Windows does (the test runs with version=n,b, which prefers a native
// version.dll and searches the program's folder first): the version calls, which run for the
// dropped tool, load the system's own.
TEST_F(EntriesE2E, APlantedVersionDllIsNotLoaded) {
    char temporary[MAX_PATH] = {};
    ::GetTempPathA(sizeof temporary, temporary);
    const std::string folder = std::string(temporary) + "ventrix-planted";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    const std::string exe = TemporaryFile("ventrix-planted\\Ventrix.exe");
    const std::string dll = TemporaryFile("ventrix-planted\\VERSION.dll");
    const std::string marker = TemporaryFile("ventrix-planted\\planted-version-loaded");
    ASSERT_TRUE(::CopyFileA(programPath.c_str(), exe.c_str(), FALSE)) << exe;
    ASSERT_TRUE(::CopyFileA(plantedDllPath.c_str(), dll.c_str(), FALSE)) << dll;

    char overrides[512] = {};
    ::GetEnvironmentVariableA("WINEDLLOVERRIDES", overrides, sizeof overrides);
    ASSERT_NE(nullptr, std::strstr(overrides, "version=n,b"))
        << "run with WINEDLLOVERRIDES holding version=n,b";
    ASSERT_NO_FATAL_FAILURE(Start(exe, folder.c_str()));

    ASSERT_NO_FATAL_FAILURE(Drop({zhToolPath}));
    HWND names = WaitForNameWindow();
    ASSERT_NE(nullptr, names);
    EXPECT_EQ((std::vector<std::string>{"极速截图工具", "极速截图", "zh_tool"}),
              ListTexts(::GetDlgItem(names, kCandidateListId)))
        << "the names of the version resource";
    Click(names, kButtonCancelId);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(names); }));
    // Wine's own win32u imports version.dll and takes the planted one under this search order,
    // which Windows' system DLLs do not: a known difference. Nothing of the program may.
    std::string importers;
    if (std::FILE* file = std::fopen(marker.c_str(), "rb")) {
        char line[MAX_PATH + 2];
        while (std::fgets(line, sizeof line, file) != nullptr) {
            std::string name(line);
            name.erase(name.find_last_not_of("\r\n") + 1);
            if (_strnicmp(name.c_str(), "C:\\windows\\system32\\", 20) != 0) {
                importers += name + " ";
            }
        }
        std::fclose(file);
    }
    EXPECT_EQ("", importers) << "the planted VERSION.dll was loaded for these modules";
    program.End(kExitTimeoutMs);
    ::DeleteFileA(exe.c_str());
    ::DeleteFileA(dll.c_str());
    ::DeleteFileA(marker.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

// A name the first level already holds, installed again through the real window: the question
// comes first; Cancel leaves the name-choice window open and the entry as it was; OK replaces
// it; Ctrl+Z puts the old entry back in place of the new one, byte for byte.
TEST_F(EntriesE2E, InstallingOverAnEntryAsksFirstAndCanBeUndone) {
    const std::string key = kShellSub + "\\旧 条目";
    ASSERT_NO_FATAL_FAILURE(SetText(key, "Icon", "C:\\x.exe"));
    ASSERT_NO_FATAL_FAILURE(SetText(key, "MUIVerb", "旧的 ✔ 여기"));
    ASSERT_NO_FATAL_FAILURE(SetText(key + "\\command", "", "\"C:\\x.exe\" \"%V\""));
    driver::Tree before;
    std::string problems;
    ASSERT_TRUE(driver::ReadTree(key, &before, &problems)) << problems;
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string question = text::Format(texts::kReplaceQuestion, {"旧 条目"});

    ASSERT_NO_FATAL_FAILURE(Drop({zhToolPath}));
    HWND names = WaitForNameWindow();
    ASSERT_NE(nullptr, names);
    TypeName(names, "旧 条目");
    Click(names, kButtonUseId);
    EXPECT_EQ(question, Answer(IDCANCEL).text);
    ExpectNoMessageBox();
    EXPECT_TRUE(::IsWindow(names)) << "Cancel closed the name-choice window";
    driver::Tree kept;
    ASSERT_TRUE(driver::ReadTree(key, &kept, &problems)) << problems;
    EXPECT_EQ("", driver::Differences(before, kept));

    Click(names, kButtonUseId);
    EXPECT_EQ(question, Answer(IDOK).text);
    EXPECT_EQ(texts::kInstallSucceeded, Answer(IDOK).text);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(names); })) << "the window stayed open";
    EXPECT_EQ("\"" + zhToolPath + "\"", ValueText(key + "\\command", ""));
    EXPECT_EQ("<absent>", ValueText(key, "MUIVerb")) << "the old entry's values stayed";

    ExpectCtrlZBringsBack("旧 条目", key, before);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 5) {
        programPath = WindowsPath(argv[1]);
        zhToolPath = WindowsPath(argv[2]);
        enToolPath = WindowsPath(argv[3]);
        koToolPath = WindowsPath(argv[4]);
        plantedDllPath = WindowsPath(argv[5]);
    }
    return RUN_ALL_TESTS();
}
