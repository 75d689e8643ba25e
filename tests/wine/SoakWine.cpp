// A long run through the real window: rounds of install, disable, enable, delete, undo and
// delete of one entry, driven from this process as the user drives it (a file dropped, the
// name typed, keys pressed, message boxes answered). Before and after, the program's kernel
// handles, GDI objects and USER objects are counted, and the shell key is read whole: the
// counts must be back within kMargin and the key as it was.
//
// usage: soak_wine PATH-OF-Ventrix.exe PATH-OF-zh_tool.exe PATH-OF-object_probe.dll [ROUNDS]
// Not part of the test command: scripts/soak.sh builds and runs it.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Texts.h"
#include "tests/wine/support/ProgramDriver.h"
#include "ui/MainWindow.h"
#include "ui/NameChoiceWindow.h"

namespace {

using driver::Wide;

std::string programPath;
std::string toolPath;
std::string probePath;
int rounds = 1000;

// Rounds run before the first count: the first install, tooltip and undo load libraries and
// make window classes and caches that stay for the program's life.
constexpr int kWarmUpRounds = 5;
// How far a count may end from where it began.
constexpr long kMargin = 5;

const std::string kShellSub = "SOFTWARE\\Classes\\Directory\\Background\\shell";
const std::string kEntryName = "浸泡 测试";
const std::string kEntrySub = kShellSub + "\\" + kEntryName;

// --- Counting the program's objects ---

// The kernel handles `process` holds: GetProcessHandleCount where it answers (Wine 8 says 0),
// otherwise the entries of the system's handle list that belong to it.
long HandleCount(HANDLE process) {
    DWORD count = 0;
    if (::GetProcessHandleCount(process, &count) && count != 0) {
        return static_cast<long>(count);
    }
    struct Entry {
        ULONG processId;
        BYTE objectType;
        BYTE flags;
        USHORT handle;
        void* object;
        ACCESS_MASK access;
    };
    using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    std::vector<BYTE> buffer(1 << 20);
    ULONG got = 0;
    LONG status = 0;
    while (query != nullptr &&
           (status = query(kSystemHandleInformation, buffer.data(),
                           static_cast<ULONG>(buffer.size()), &got)) == kInfoLengthMismatch) {
        buffer.resize(buffer.size() * 2);
    }
    if (query == nullptr || status != 0) {
        return -1;
    }
    ULONG entries = *reinterpret_cast<ULONG*>(buffer.data());
    auto* first = reinterpret_cast<Entry*>(buffer.data() + sizeof(ULONG_PTR));
    const DWORD id = ::GetProcessId(process);
    long mine = 0;
    for (ULONG i = 0; i < entries; ++i) {
        mine += first[i].processId == id ? 1 : 0;
    }
    return mine;
}

struct WindowCount {
    DWORD processId;
    long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM param) {
    ++reinterpret_cast<WindowCount*>(param)->count;
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
    auto* count = reinterpret_cast<WindowCount*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    if (owner == count->processId) {
        ++count->count;
        ::EnumChildWindows(window, CountChild, param);
    }
    return TRUE;
}

// The USER objects of `process`: GetGuiResources where it answers (Wine 8 does not), otherwise
// its windows, top-level, child and message-only.
long UserCount(HANDLE process) {
    if (DWORD count = ::GetGuiResources(process, GR_USEROBJECTS)) {
        return static_cast<long>(count);
    }
    WindowCount count = {::GetProcessId(process), 0};
    ::EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    for (HWND window = nullptr;
         (window = ::FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;) {
        CountTopLevel(window, reinterpret_cast<LPARAM>(&count));
    }
    return count.count;
}

// Runs `start` in `process` with `argument`; false when the thread did not run to its end,
// otherwise its exit code is in `code`.
bool RunRemote(HANDLE process, void* start, void* argument, DWORD* code) {
    HANDLE thread = ::CreateRemoteThread(
        process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(start), argument, 0, nullptr);
    if (thread == nullptr) {
        return false;
    }
    bool ended =
        ::WaitForSingleObject(thread, 60000) == WAIT_OBJECT_0 && ::GetExitCodeThread(thread, code);
    ::CloseHandle(thread);
    return ended;
}

// The probe DLL loaded into the program, and where its counting function lies there.
class GdiProbe {
  public:
    GdiProbe() = default;
    GdiProbe(const GdiProbe&) = delete;
    GdiProbe& operator=(const GdiProbe&) = delete;
    ~GdiProbe() {
        if (local_ != nullptr) {
            ::FreeLibrary(local_);
        }
    }

    // Loads the probe into `process` through a thread of its own that runs LoadLibraryW; what
    // failed, or nothing.
    std::string Load(HANDLE process, const std::string& path) {
        process_ = process;
        const std::wstring wide = Wide(path);
        local_ = ::LoadLibraryW(wide.c_str());
        if (local_ == nullptr) {
            return "the probe does not load here";
        }
        auto* count = reinterpret_cast<BYTE*>(::GetProcAddress(local_, "CountGdiObjects"));
        const std::size_t size = (wide.size() + 1) * sizeof(wchar_t);
        void* name =
            ::VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (count == nullptr || name == nullptr ||
            !::WriteProcessMemory(process, name, wide.c_str(), size, nullptr)) {
            return "the probe's name is not in the program";
        }
        // kernel32 lies at the same address in every process of a session.
        void* loadLibrary = reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "LoadLibraryW"));
        // The exit code holds the low half of the module's address: zero only when it failed
        // (a module lies at a multiple of 64 KB, never of 4 GB).
        DWORD loaded = 0;
        bool ran = RunRemote(process, loadLibrary, name, &loaded);
        ::VirtualFreeEx(process, name, 0, MEM_RELEASE);
        if (!ran || loaded == 0) {
            return "LoadLibraryW in the program failed";
        }
        HMODULE modules[512];
        DWORD needed = 0;
        if (!::EnumProcessModules(process, modules, sizeof modules, &needed)) {
            return "EnumProcessModules: error " + std::to_string(::GetLastError());
        }
        wchar_t localName[MAX_PATH] = {};
        ::GetModuleFileNameW(local_, localName, MAX_PATH);
        for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
            wchar_t remoteName[MAX_PATH] = {};
            if (::GetModuleFileNameExW(process, modules[i], remoteName, MAX_PATH) &&
                lstrcmpiW(remoteName, localName) == 0) {
                remote_ =
                    reinterpret_cast<BYTE*>(modules[i]) + (count - reinterpret_cast<BYTE*>(local_));
                return {};
            }
        }
        return "the probe is not among the program's modules";
    }

    // The program's GDI objects; -1 when they could not be counted.
    long Count() const {
        DWORD count = 0;
        return remote_ != nullptr && RunRemote(process_, remote_, nullptr, &count)
                   ? static_cast<long>(count)
                   : -1;
    }

  private:
    HANDLE process_ = nullptr;
    HMODULE local_ = nullptr;
    void* remote_ = nullptr;
};

struct Counts {
    long handles;
    long gdi;
    long user;
};

// --- Driving the window ---

class Soak {
  public:
    std::string Start() {
        if (!program.Start(programPath)) {
            return "not started: error " + std::to_string(::GetLastError());
        }
        window = driver::WaitForTopLevel(program, nullptr, texts::kMainTitle, 20000);
        if (window == nullptr) {
            return "no main window";
        }
        list = ::GetDlgItem(window, kEntryListId);
        driver::AwaitMessageLoop(window);
        return probe.Load(program.Handle(), probePath);
    }

    Counts Count() const {
        return {HandleCount(program.Handle()), probe.Count(), UserCount(program.Handle())};
    }

    // One round; what went wrong, or nothing.
    std::string Round() {
        std::string problem = Install();
        if (problem.empty()) {
            problem = Switch(true);
        }
        if (problem.empty()) {
            problem = Switch(false);
        }
        if (problem.empty()) {
            problem = Delete();
        }
        if (problem.empty()) {
            problem = Undo();
        }
        if (problem.empty()) {
            problem = Delete();
        }
        return problem;
    }

    driver::Program program;

  private:
    // The program's message box, its text checked and OK pressed.
    std::string Answer(const std::string& expected) {
        driver::Box box = driver::AwaitBox(program);
        if (box.dialog == nullptr) {
            return "no message box; \"" + expected + "\" was due";
        }
        if (!driver::Press(box, IDOK)) {
            return "\"" + box.text + "\" was not answered";
        }
        return box.text == expected ? "" : "\"" + box.text + "\" instead of \"" + expected + "\"";
    }

    std::string Install() {
        void* block = nullptr;
        std::string problem = driver::DropFiles(program, window, {toolPath}, false, &block);
        if (!problem.empty()) {
            return problem;
        }
        HWND names = driver::WaitForTopLevel(program, nullptr, texts::kNameChoiceTitle);
        if (names == nullptr) {
            return "no name-choice window";
        }
        driver::AwaitMessageLoop(names);
        ::VirtualFreeEx(program.Handle(), block, 0, MEM_RELEASE);
        ::SendMessageW(::GetDlgItem(names, kNameBoxId), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(Wide(kEntryName).c_str()));
        driver::Click(names, kButtonUseId);
        problem = Answer(texts::kInstallSucceeded);
        if (problem.empty() && !driver::WaitUntil([&] { return !::IsWindow(names); })) {
            problem = "the name-choice window stayed open";
        }
        return problem.empty() ? SelectEntry() : problem;
    }

    // Clicks the entry's item as the mouse does, once the refreshed list shows it.
    std::string SelectEntry() {
        int index = -1;
        driver::WaitUntil([&] {
            std::vector<std::string> listed = driver::ListTexts(list);
            for (std::size_t i = 0; i < listed.size(); ++i) {
                if (listed[i] == kEntryName) {
                    index = static_cast<int>(i);
                }
            }
            return index >= 0;
        });
        if (index < 0) {
            return "the entry is not listed";
        }
        auto height = static_cast<int>(::SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
        LPARAM point = MAKELPARAM(5, index * height + height / 2);
        ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, point);
        ::PostMessageA(list, WM_LBUTTONUP, 0, point);
        driver::AwaitMessageLoop(window);
        return {};
    }

    void PressKey(WPARAM key) {
        ::PostMessageA(list, WM_KEYDOWN, key, 1);
        ::PostMessageA(list, WM_KEYUP, key, 0xC0000001);
        driver::AwaitMessageLoop(window);
    }

    static bool Disabled() {
        driver::Key key;
        return key.Open(kEntrySub) == ERROR_SUCCESS &&
               ::RegQueryValueExW(key.Get(), L"LegacyDisable", nullptr, nullptr, nullptr,
                                  nullptr) == ERROR_SUCCESS;
    }

    std::string Switch(bool off) {
        PressKey(VK_SPACE);
        if (!driver::WaitUntil([&] { return Disabled() == off; })) {
            return off ? "Space did not disable the entry" : "Space did not enable the entry";
        }
        // The key has done its work once the refreshed list has the item selected again: a key
        // that comes earlier is dropped, as any user action in the middle of another.
        if (!driver::WaitUntil(
                [&] { return ::SendMessageA(list, LB_GETCURSEL, 0, 0) != LB_ERR; })) {
            return "the entry is no longer selected after Space";
        }
        return {};
    }

    std::string Delete() {
        PressKey(VK_DELETE);
        std::string problem =
            Answer(texts::kDeleteQuestionPrefix + kEntryName + texts::kDeleteQuestionSuffix);
        if (problem.empty()) {
            problem = Answer(texts::kDeletedPrefix + kEntryName + texts::kDeletedSuffix);
        }
        if (problem.empty() && driver::KeyExists(kEntrySub)) {
            problem = "the entry is still there";
        }
        return problem;
    }

    std::string Undo() {
        std::string problem;
        {
            driver::CtrlHeld ctrl(program);
            if (!ctrl.Held()) {
                return "Ctrl could not be held";
            }
            ::PostMessageA(list, WM_KEYDOWN, 'Z', 1);
            problem = Answer(texts::kUndoDonePrefix + kEntryName + texts::kUndoDoneSuffix);
        }
        if (problem.empty() && !driver::KeyExists(kEntrySub)) {
            problem = "the entry did not come back";
        }
        return problem.empty() ? SelectEntry() : problem;
    }

    HWND window = nullptr;
    HWND list = nullptr;
    GdiProbe probe;
};

TEST(Soak, RoundsLeaveNoHandlesObjectsOrKeysBehind) {
    ASSERT_FALSE(programPath.empty() || toolPath.empty() || probePath.empty())
        << "usage: soak_wine PATH-OF-Ventrix.exe PATH-OF-zh_tool.exe PATH-OF-object_probe.dll "
           "[ROUNDS]";
    ASSERT_FALSE(driver::KeyExists(kEntrySub)) << kEntryName << " is there already";
    {
        // A fresh prefix has no shell key yet; Windows always has one.
        driver::Key shell;
        ASSERT_EQ(ERROR_SUCCESS, shell.Create(kShellSub));
    }
    driver::Tree before;
    std::string problems;
    ASSERT_TRUE(driver::ReadTree(kShellSub, &before, &problems)) << problems;

    Soak soak;
    ASSERT_EQ("", soak.Start());
    for (int round = 0; round < kWarmUpRounds; ++round) {
        ASSERT_EQ("", soak.Round()) << "warm-up round " << round + 1;
    }
    const Counts first = soak.Count();
    ASSERT_GE(first.handles, 0);
    ASSERT_GE(first.gdi, 0);
    DWORD start = ::GetTickCount();
    int done = 0;
    for (; done < rounds; ++done) {
        std::string problem = soak.Round();
        if (!problem.empty()) {
            ADD_FAILURE() << "round " << done + 1 << ": " << problem;
            break;
        }
        if ((done + 1) % 100 == 0) {
            Counts now = soak.Count();
            std::fprintf(stderr, "%d rounds, %.1f s: handles %ld, GDI %ld, USER %ld\n", done + 1,
                         (::GetTickCount() - start) / 1000.0, now.handles, now.gdi, now.user);
        }
    }
    const double seconds = (::GetTickCount() - start) / 1000.0;
    const Counts last = soak.Count();
    std::printf("soak: %d rounds (+%d warm-up) in %.1f s, %.0f ms a round\n", done, kWarmUpRounds,
                seconds, done > 0 ? seconds * 1000 / done : 0.0);
    std::printf(
        "soak: handles %ld -> %ld, GDI objects %ld -> %ld, USER objects %ld -> %ld "
        "(margin %ld)\n",
        first.handles, last.handles, first.gdi, last.gdi, first.user, last.user, kMargin);
    EXPECT_EQ(rounds, done);
    EXPECT_LE(std::labs(last.handles - first.handles), kMargin) << "kernel handles";
    EXPECT_LE(std::labs(last.gdi - first.gdi), kMargin) << "GDI objects";
    EXPECT_LE(std::labs(last.user - first.user), kMargin) << "USER objects";

    soak.program.End();
    driver::Tree after;
    ASSERT_TRUE(driver::ReadTree(kShellSub, &after, &problems)) << problems;
    EXPECT_EQ("", driver::Differences(before, after)) << "the shell key";
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(kEntrySub).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc > 3) {
        programPath = driver::WindowsPath(argv[1]);
        toolPath = driver::WindowsPath(argv[2]);
        probePath = driver::WindowsPath(argv[3]);
    }
    if (argc > 4) {
        rounds = std::atoi(argv[4]);
    }
    return RUN_ALL_TESTS();
}
