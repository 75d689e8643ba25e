// The Windows benchmark of Ventrix: refreshing the list, deleting a large entry, starting the
// program, the exe sizes, the memory, and the cost of dispatching messages while listing; each
// figure against its floor, measured in the same run on the same registry data. Prints one
// table; progress goes to stderr.
//
// usage: ventrix_bench --ventrix EXE --bare EXE --bare-dlls EXE --bare-controls EXE
//                      [--cli EXE --bare-list EXE] [--exe32 EXE] [--cli32 EXE] [--runs N]
//                      [--quick] [--start-only | --refresh-only | --cli-only | --undo-only]
// --bare is the empty window, --bare-dlls the same after loading the program's DLLs,
// --bare-controls that with the main window's controls and listed names. EXE paths may
// be Unix paths; they are reached through drive Z:. --quick lists 5,000 entries at most, for trying
// the benchmark out; --start-only measures the starts alone, --refresh-only the refresh of
// 10,000 entries alone (in the code page this benchmark's manifest gives it). --cli is
// VentrixCmd.exe, whose `list` is timed from start to exit against --bare-list, a bare
// console program that lists the same key; --cli-only measures that and the exe sizes alone.
// --undo-only measures Ctrl+Z's undo of a large entry against the window's deletion of it.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/Program.h"
#include "bench/BareControls.h"
#include "bench/BenchProcess.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchTable.h"
#include "common/Text.h"
#include "common/Texts.h"
#include "platform/Process.h"
#include "tests/wine/support/ProgramDriver.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"
#include "ui/MenuActions.h"
#include "ui/UserInterface.h"

using bench::Samples;
using bench::Unit;
using driver::WindowsPath;

namespace {

constexpr char kBareTitle[] = "BareWindow";
// A median of fewer runs says too little.
constexpr int kFewestRuns = 5;
constexpr int kStartEntries = 100;
constexpr int kSecondLevelEntries = 100;
constexpr int kTreeFanOut = 100;
constexpr char kTreeEntry[] = "删除测试树";
constexpr double kKilobyte = 1024.0;
constexpr double kMegabyte = 1024.0 * 1024.0;

struct Options {
    std::string ventrix;
    std::string bare;
    std::string bareDlls;
    std::string bareControls;
    std::string exe32;
    std::string cli;
    std::string bareList;
    std::string cli32;
    int runs = 7;
    bool quick = false;
    bool startOnly = false;
    bool refreshOnly = false;
    bool cliOnly = false;
    bool undoOnly = false;
};

Options options;
bench::Table table;

void Progress(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::fputs("bench: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputs("\n", stderr);
    std::fflush(stderr);
    va_end(arguments);
}

[[noreturn]] void Fail(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::fputs("bench: FAILED: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputs("\n", stderr);
    va_end(arguments);
    std::exit(1);
}

Options ParseOptions(int argc, char** argv) {
    Options parsed;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        bool hasValue = i + 1 < argc;
        if (name == "--ventrix" && hasValue) {
            parsed.ventrix = WindowsPath(argv[++i]);
        } else if (name == "--bare" && hasValue) {
            parsed.bare = WindowsPath(argv[++i]);
        } else if (name == "--bare-dlls" && hasValue) {
            parsed.bareDlls = WindowsPath(argv[++i]);
        } else if (name == "--bare-controls" && hasValue) {
            parsed.bareControls = WindowsPath(argv[++i]);
        } else if (name == "--exe32" && hasValue) {
            parsed.exe32 = WindowsPath(argv[++i]);
        } else if (name == "--cli" && hasValue) {
            parsed.cli = WindowsPath(argv[++i]);
        } else if (name == "--bare-list" && hasValue) {
            parsed.bareList = WindowsPath(argv[++i]);
        } else if (name == "--cli32" && hasValue) {
            parsed.cli32 = WindowsPath(argv[++i]);
        } else if (name == "--cli-only") {
            parsed.cliOnly = true;
        } else if (name == "--runs" && hasValue) {
            parsed.runs = std::atoi(argv[++i]);
        } else if (name == "--quick") {
            parsed.quick = true;
        } else if (name == "--start-only") {
            parsed.startOnly = true;
        } else if (name == "--refresh-only") {
            parsed.refreshOnly = true;
        } else if (name == "--undo-only") {
            parsed.undoOnly = true;
        } else {
            Fail("unknown argument %s", argv[i]);
        }
    }
    if (parsed.ventrix.empty() || parsed.bare.empty() || parsed.bareDlls.empty() ||
        parsed.bareControls.empty() || parsed.runs < kFewestRuns ||
        parsed.cli.empty() != parsed.bareList.empty() || (parsed.cliOnly && parsed.cli.empty())) {
        Fail(
            "usage: ventrix_bench --ventrix EXE --bare EXE --bare-dlls EXE --bare-controls EXE "
            "[--cli EXE --bare-list EXE] [--exe32 EXE] [--cli32 EXE] "
            "[--runs N >= 5] [--quick] [--start-only | --refresh-only | --cli-only | --undo-only]");
    }
    return parsed;
}

std::string Thousands(int count) {
    std::string digits = std::to_string(count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
        digits.insert(static_cast<std::size_t>(at), ",");
    }
    return digits;
}

// Handles every message waiting for this thread.
void PumpMessages() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

// ---- The message boxes of a deletion, answered in-process -----------------------------------

HHOOK boxHook = nullptr;
std::set<HWND> answeredBoxes;
std::vector<std::string> boxTexts;

// Presses OK of every message box of this thread as soon as it is activated, and keeps its
// text as the box goes (its text is not yet set when it is first activated).
LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE || code == HCBT_DESTROYWND) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char className[32] = {};
        ::GetClassNameA(window, className, sizeof className);
        if (std::strcmp(className, "#32770") == 0) {
            if (code == HCBT_ACTIVATE && answeredBoxes.insert(window).second) {
                ::PostMessageA(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
            } else if (code == HCBT_DESTROYWND) {
                char text[512] = {};
                ::GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
                boxTexts.emplace_back(text);
            }
        }
    }
    return ::CallNextHookEx(boxHook, code, wParam, lParam);
}

void ForgetBoxes() {
    answeredBoxes.clear();
    boxTexts.clear();
}

// ---- 3. Start -----------------------------------------------------------------------------

// Starts are short and vary more from one to the next than the other figures: they are run
// twice as often.
int StartRuns() {
    return 2 * options.runs;
}

// The programs a start is compared across, in the order they take turns: Ventrix.exe, the
// bare window, the bare window with the program's DLLs, and that with the main window's
// controls and listed names as well.
constexpr int kStartPrograms = 4;
struct StartFigures {
    Samples time[kStartPrograms];
    Samples peakWorkingSet[kStartPrograms];
};

// Starts Ventrix.exe, the bare window and the bare window with the program's DLLs in turn,
// each StartRuns() times, the first program of a round moving on by one each round.
StartFigures MeasureStarts(const char* phase) {
    const std::string* exes[kStartPrograms] = {&options.ventrix, &options.bare, &options.bareDlls,
                                               &options.bareControls};
    const char* titles[kStartPrograms] = {texts::kMainTitle, kBareTitle, kBareTitle, kBareTitle};
    StartFigures figures;
    for (int run = 0; run < StartRuns(); ++run) {
        for (int turn = 0; turn < kStartPrograms; ++turn) {
            int program = (run + turn) % kStartPrograms;
            bench::StartResult result = bench::StartUntilPainted(*exes[program], titles[program]);
            // Wine now and then fails to start a process at all (CreateProcessA with error
            // 1359); such a start is tried again once and not counted.
            if (!result.painted) {
                Progress("%s: a failed start tried again", phase);
                ::Sleep(1000);
                result = bench::StartUntilPainted(*exes[program], titles[program]);
            }
            if (!result.painted || result.peakWorkingSet == 0) {
                Fail("%s did not paint its window", exes[program]->c_str());
            }
            figures.time[program].Add(result.paintedMs);
            figures.peakWorkingSet[program].Add(static_cast<double>(result.peakWorkingSet));
            ::Sleep(100);  // lets Wine finish tearing the ended process down
        }
        Progress(
            "%s: run %d: Ventrix %.0f ms %.1f MB, bare window %.0f ms %.1f MB, "
            "bare window with the DLLs %.0f ms %.1f MB, with the controls %.0f ms %.1f MB",
            phase, run + 1, figures.time[0].Median(),
            figures.peakWorkingSet[0].Median() / kMegabyte, figures.time[1].Median(),
            figures.peakWorkingSet[1].Median() / kMegabyte, figures.time[2].Median(),
            figures.peakWorkingSet[2].Median() / kMegabyte, figures.time[3].Median(),
            figures.peakWorkingSet[3].Median() / kMegabyte);
    }
    return figures;
}

StartFigures atStart;

void MeasureStart() {
    Progress("start: seeding %d entries", kStartEntries);
    bench::SeedFirstLevel(kStartEntries);
    Progress("start: one unmeasured start of each program");
    for (const std::string* exe :
         {&options.ventrix, &options.bare, &options.bareDlls, &options.bareControls}) {
        if (!bench::StartUntilPainted(*exe,
                                      exe == &options.ventrix ? texts::kMainTitle : kBareTitle)
                 .painted) {
            Fail("%s did not paint its window", exe->c_str());
        }
    }
    atStart = MeasureStarts("start");
    table.AddSection("start: process start to main window painted (server warm)");
    table.Add("start Ventrix.exe, " + std::to_string(kStartEntries) + " entries", atStart.time[0],
              &atStart.time[1], Unit::Milliseconds, bench::AtMostTimesFloor(1.3));
    table.Add("  floor: start BareWindow.exe (one empty window)", atStart.time[1], nullptr,
              Unit::Milliseconds);
    table.Add("  start BareWindow with Ventrix's DLLs, OLE, manifest", atStart.time[2],
              &atStart.time[1], Unit::Milliseconds);
    table.Add("  the same with the main window's controls, " + std::to_string(kStartEntries) +
                  " names listed",
              atStart.time[3], &atStart.time[1], Unit::Milliseconds);
    table.Add("start Ventrix.exe against the same window made by bare calls", atStart.time[0],
              &atStart.time[3], Unit::Milliseconds);
}

// ---- The program in this process --------------------------------------------------------

// The in-process share of a start: the main window made again (created, its "created"
// handler run, the list filled, shown and painted) against an empty window of the same size
// created, shown and painted, and against the same window made by bare calls. DestroyWindow ends a
// main window without the closing question.
void MeasureWindowCreation() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcA;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "BenchEmptyWindow";
    ::RegisterClassA(&windowClass);
    Samples program;
    Samples empty;
    Samples bareCalls;
    for (int run = 0; run < options.runs; ++run) {
        ::DestroyWindow(reinterpret_cast<HWND>(MainWindow()));
        PumpMessages();
        program.Add(bench::TimeMs([] { CreateMainWindow(); }));
        PumpMessages();
        HWND window = nullptr;
        empty.Add(bench::TimeMs([&] {
            window = ::CreateWindowExA(0, "BenchEmptyWindow", "BenchEmptyWindow",
                                       WS_CAPTION | WS_SYSMENU, 100, 100, kMainWindowLayout.width,
                                       kMainWindowLayout.height, nullptr, nullptr,
                                       ::GetModuleHandleA(nullptr), nullptr);
            ::ShowWindow(window, SW_SHOW);
            ::UpdateWindow(window);
        }));
        PumpMessages();
        ::DestroyWindow(window);
        PumpMessages();
        bareCalls.Add(bench::TimeMs([&] {
            window = ::CreateWindowExA(0, "BenchEmptyWindow", "BenchEmptyWindow",
                                       kMainWindowLayout.style, 100, 100, kMainWindowLayout.width,
                                       kMainWindowLayout.height, nullptr, nullptr,
                                       ::GetModuleHandleA(nullptr), nullptr);
            bench::MakeBareControls(window);
            ::ShowWindow(window, SW_SHOW);
            ::UpdateWindow(window);
        }));
        PumpMessages();
        ::DestroyWindow(window);
        PumpMessages();
    }
    if (MainWindow() == nullptr) {
        Fail("the main window was not made again");
    }
    table.Add("  CreateMainWindow in the benchmark process", program, &empty, Unit::Milliseconds);
    table.Add("    floor: an empty window created, shown, painted", empty, nullptr,
              Unit::Milliseconds);
    table.Add("    the same window made by bare calls, created, shown, painted", bareCalls, &empty,
              Unit::Milliseconds);
    table.Add("  CreateMainWindow against the same window made by bare calls", program, &bareCalls,
              Unit::Milliseconds);
}

// The globals as RunProgram sets them up, then the main window: created, elevated under
// Wine, filled and shown.
void StartProgramHere() {
    text::UseActiveCodePage();
    platform::OleInitialize();
    char modulePath[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, modulePath, sizeof modulePath);
    SplitModulePath(std::string(modulePath, length), runDirectory, executableName);
    registry = std::make_unique<RegistryAccess>();
    versionInfo = std::make_unique<VersionInfo>();
    selectedPath.clear();
    shortcutName.clear();
    previousWindowProc = nullptr;
    CreateMainWindow();
    if (MainWindow() == nullptr || !::IsWindowVisible(reinterpret_cast<HWND>(MainWindow()))) {
        Fail("the main window was not created and shown");
    }
    PumpMessages();
    MeasureWindowCreation();
    boxHook = ::SetWindowsHookExA(WH_CBT, AnswerBoxes, nullptr, ::GetCurrentThreadId());
    if (boxHook == nullptr) {
        Fail("no CBT hook (%lu)", ::GetLastError());
    }
}

HWND EntryListWindow() {
    return reinterpret_cast<HWND>(EntryList());
}

int ListCount(HWND list) {
    return static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
}

// ---- 2. Delete ----------------------------------------------------------------------------

// The tree's entry selected in the refreshed list, as a click leaves it.
void SelectTreeEntry(const std::string& treeEntry) {
    RefreshMenuList();
    HWND list = EntryListWindow();
    LRESULT index = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                   reinterpret_cast<LPARAM>(treeEntry.c_str()));
    if (index < 0) {
        Fail("the tree's entry is not listed");
    }
    ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    PumpMessages();
}

void MeasureDelete() {
    const std::string treeEntry = bench::Ansi(kTreeEntry);
    const std::string entryPath = std::string(texts::kShellKeyPath) + "\\" + treeEntry;
    const std::string entrySub = std::string(bench::kShellSub) + "\\" + treeEntry;
    const int keys = kTreeFanOut * kTreeFanOut;
    // The entry, its fan-out of keys and theirs.
    const int keysRead = 1 + kTreeFanOut * (kTreeFanOut + 1);
    // The window's deletion, the bare deletion, the program's own deletion of the tree, and
    // what a deletion that keeps a copy for undo cannot do without: the tree read by bare
    // calls, then the bare deletion.
    constexpr int kVariants = 4;
    Samples program;
    Samples deleteTree;
    Samples ownTree;
    Samples readAndDelete;
    Samples boxes;
    for (int run = 0; run < options.runs; ++run) {
        for (int turn = 0; turn < kVariants; ++turn) {
            int variant = (run + turn) % kVariants;
            bench::BuildTree(treeEntry, kTreeFanOut);
            double elapsed = 0;
            if (variant == 0) {
                SelectTreeEntry(treeEntry);
                ForgetBoxes();
                elapsed = bench::TimeMs([] { DeleteMenuEntry(); });
                if (boxTexts.size() != 2 ||
                    boxTexts[1].find(texts::kDeletedSuffix) == std::string::npos) {
                    Fail(
                        "DeleteMenuEntry showed %zu boxes, not a question and a success "
                        "(last: \"%s\")",
                        boxTexts.size(), boxTexts.empty() ? "" : boxTexts.back().c_str());
                }
                program.Add(elapsed);
            } else if (variant == 1) {
                PumpMessages();
                elapsed = bench::TimeMs([&] {
                    // With a subkey name the subkey itself goes too.
                    LONG status = ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, entrySub.c_str());
                    if (status != ERROR_SUCCESS) {
                        Fail("RegDeleteTreeA: %ld", status);
                    }
                });
                deleteTree.Add(elapsed);
            } else if (variant == 2) {
                PumpMessages();
                int read = 0;
                elapsed = bench::TimeMs([&] {
                    read = bench::ReadTree(entrySub.c_str());
                    LONG status = ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, entrySub.c_str());
                    if (status != ERROR_SUCCESS) {
                        Fail("RegDeleteTreeA after the read: %ld", status);
                    }
                });
                if (read != keysRead) {
                    Fail("the bare read found %d keys, not %d", read, keysRead);
                }
                readAndDelete.Add(elapsed);
            } else {
                PumpMessages();
                elapsed = bench::TimeMs([&] {
                    if (!registry->DeleteKeyTree(entryPath)) {
                        Fail("DeleteKeyTree gave false");
                    }
                });
                ownTree.Add(elapsed);
            }
            if (bench::ShellEntryExists(treeEntry)) {
                Fail("the tree's entry is still there after variant %d", variant);
            }
        }
        PumpMessages();
        ForgetBoxes();
        boxes.Add(bench::TimeMs([&] {
            AskOkCancel(std::string(texts::kDeleteQuestionPrefix) + treeEntry +
                        texts::kDeleteQuestionSuffix);
            ShowInformation(std::string(texts::kDeletedPrefix) + treeEntry + texts::kDeletedSuffix);
        }));
        Progress(
            "delete: run %d: DeleteMenuEntry %.0f ms, RegDeleteTreeA %.0f ms, bare read + "
            "RegDeleteTreeA %.0f ms, DeleteKeyTree %.0f ms, two boxes %.0f ms",
            run + 1, program.Median(), deleteTree.Median(), readAndDelete.Median(),
            ownTree.Median(), boxes.Median());
    }
    Samples refreshAfter;
    for (int run = 0; run < options.runs; ++run) {
        PumpMessages();
        refreshAfter.Add(bench::TimeMs([] { RefreshMenuList(); }));
    }
    std::string tree = Thousands(kTreeFanOut) + " x " + Thousands(kTreeFanOut);
    table.AddSection("delete: one entry holding " + Thousands(keys) + " keys (" + tree +
                     " below it), " + std::to_string(ListCount(EntryListWindow())) +
                     " entries listed");
    table.Add("DeleteMenuEntry (both boxes answered)", program, &deleteTree, Unit::Milliseconds,
              bench::AtMostTimesFloor(1.1));
    table.Add("  floor: RegDeleteTreeA of the entry", deleteTree, nullptr, Unit::Milliseconds);
    table.Add("DeleteMenuEntry against a bare read of the tree + RegDeleteTreeA", program,
              &readAndDelete, Unit::Milliseconds);
    table.Add(
        "  floor: the tree read by bare calls (RegOpenKeyExA, RegEnumValueA, RegEnumKeyA), "
        "then RegDeleteTreeA",
        readAndDelete, &deleteTree, Unit::Milliseconds);
    table.Add("  RegistryAccess::DeleteKeyTree alone", ownTree, &deleteTree, Unit::Milliseconds);
    table.Add("  the two answered boxes alone", boxes, nullptr, Unit::Milliseconds);
    table.Add("  RefreshMenuList at this size", refreshAfter, nullptr, Unit::Milliseconds);
}

// Ctrl+Z's undo of the deletion of an entry of 100 x 100 keys, against that deletion by the
// window: both with their boxes answered, both followed by the refresh they make.
void MeasureUndo() {
    const std::string treeEntry = bench::Ansi(kTreeEntry);
    Samples deletion;
    Samples undo;
    for (int run = 0; run < options.runs; ++run) {
        bench::BuildTree(treeEntry, kTreeFanOut);
        SelectTreeEntry(treeEntry);
        ForgetBoxes();
        deletion.Add(bench::TimeMs([] { DeleteMenuEntry(); }));
        if (boxTexts.size() != 2 || bench::ShellEntryExists(treeEntry)) {
            Fail("DeleteMenuEntry showed %zu boxes and left the entry %s", boxTexts.size(),
                 bench::ShellEntryExists(treeEntry) ? "there" : "gone");
        }
        PumpMessages();
        ForgetBoxes();
        undo.Add(bench::TimeMs([] { UndoDeletion(); }));
        if (boxTexts.size() != 1 || boxTexts[0].find(texts::kUndoDoneSuffix) == std::string::npos ||
            !bench::ShellEntryExists(treeEntry)) {
            Fail("UndoDeletion showed \"%s\" and the entry is %s",
                 boxTexts.empty() ? "" : boxTexts[0].c_str(),
                 bench::ShellEntryExists(treeEntry) ? "there" : "missing");
        }
        PumpMessages();
        if (::RegDeleteTreeA(HKEY_LOCAL_MACHINE,
                             (std::string(bench::kShellSub) + "\\" + treeEntry).c_str()) !=
            ERROR_SUCCESS) {
            Fail("the restored tree does not delete");
        }
        Progress("undo: run %d: DeleteMenuEntry %.0f ms, UndoDeletion %.0f ms", run + 1,
                 deletion.Median(), undo.Median());
    }
    table.AddSection("undo: one entry holding " + Thousands(kTreeFanOut * kTreeFanOut) + " keys (" +
                     Thousands(kTreeFanOut) + " x " + Thousands(kTreeFanOut) + " below it)");
    table.Add("UndoDeletion (Ctrl+Z, its box answered)", undo, &deletion, Unit::Milliseconds,
              bench::AtMostTimesFloor(1.5));
    table.Add("  floor: DeleteMenuEntry of the same tree (both boxes answered)", deletion, nullptr,
              Unit::Milliseconds);
}

// ---- 1. Refresh ---------------------------------------------------------------------------

// A plain list box of the entry list's size, shown, with the program's font.
HWND CreateBareList() {
    RECT place;
    ::GetWindowRect(EntryListWindow(), &place);
    HWND list = ::CreateWindowExA(WS_EX_CLIENTEDGE, "LISTBOX", "",
                                  WS_POPUP | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0,
                                  place.right - place.left, place.bottom - place.top, nullptr,
                                  nullptr, ::GetModuleHandleA(nullptr), nullptr);
    if (list == nullptr) {
        Fail("no bare list box (%lu)", ::GetLastError());
    }
    ::SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)),
                   FALSE);
    ::UpdateWindow(list);
    return list;
}

// The floor of a refresh: the same two keys listed by bare RegEnumKeyA loops, their names
// added to a bare list box with redrawing off.
void FillBareList(HWND list) {
    std::vector<std::string> names;
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const char* sub : {bench::kShellSub, bench::kCascadeShellSub}) {
        names.clear();
        HKEY key = bench::OpenMachineKey(sub);
        if (key != nullptr) {
            bench::EnumerateNames(key, names);
            ::RegCloseKey(key);
        }
        for (const std::string& name : names) {
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

struct RefreshFigures {
    Samples refresh;
    Samples floor;
    // The same, each followed by the painting of its list: the entry list's owner-drawn items
    // against the bare list box's own.
    Samples paintedRefresh;
    Samples paintedFloor;
};

RefreshFigures MeasureRefresh(int firstLevel, HWND bareList) {
    Progress("refresh: seeding %s first-level entries", Thousands(firstLevel).c_str());
    double seeding = bench::TimeMs([&] { bench::SeedFirstLevel(firstLevel); });
    Progress("refresh: seeded in %.1f s", seeding / 1000);
    int expected = firstLevel + kSecondLevelEntries;
    PumpMessages();
    RefreshMenuList();
    FillBareList(bareList);
    PumpMessages();
    if (ListCount(EntryListWindow()) != expected || ListCount(bareList) != expected) {
        Fail("the lists hold %d and %d items, not %d", ListCount(EntryListWindow()),
             ListCount(bareList), expected);
    }
    RefreshFigures figures;
    for (int run = 0; run < options.runs; ++run) {
        for (int turn = 0; turn < 4; ++turn) {
            PumpMessages();
            switch ((run + turn) % 4) {
                case 0:
                    figures.refresh.Add(bench::TimeMs([] { RefreshMenuList(); }));
                    break;
                case 1:
                    figures.floor.Add(bench::TimeMs([&] { FillBareList(bareList); }));
                    break;
                case 2:
                    figures.paintedRefresh.Add(bench::TimeMs([] {
                        RefreshMenuList();
                        ::UpdateWindow(EntryListWindow());
                    }));
                    break;
                default:
                    figures.paintedFloor.Add(bench::TimeMs([&] {
                        FillBareList(bareList);
                        ::UpdateWindow(bareList);
                    }));
                    break;
            }
        }
        Progress("refresh %s: run %d: RefreshMenuList %.0f ms, floor %.0f ms",
                 Thousands(firstLevel).c_str(), run + 1, figures.refresh.Median(),
                 figures.floor.Median());
    }
    PumpMessages();
    return figures;
}

// Fills `list` with `names` the way a refresh does, with redrawing off; with `itemData` each
// item also gets its 1-based place, as the program's list does.
void FillList(HWND list, const std::vector<std::string>& names, bool itemData) {
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        LRESULT index =
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(names[i].c_str()));
        if (itemData) {
            ::SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(index),
                           static_cast<LPARAM>(i + 1));
        }
    }
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list, nullptr, TRUE);
}

// Where a refresh's time goes at the current size: the program's listing alone; its way of
// filling its list (two messages an item to the entry list, which the form subclasses) and
// the same two messages to the bare list box.
struct RefreshParts {
    Samples listing;
    Samples programFill;
    Samples bareFill;
    Samples bareFillData;
};

RefreshParts MeasureRefreshParts(HWND bareList) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    registry->EnumSubkeys(texts::kShellKeyPath, first);
    registry->EnumSubkeys(texts::kCascadeShellKeyPath, second);
    std::vector<std::string> all(first);
    all.insert(all.end(), second.begin(), second.end());
    HWND entryList = EntryListWindow();
    RefreshParts parts;
    for (int run = 0; run < options.runs; ++run) {
        PumpMessages();
        parts.listing.Add(bench::TimeMs([&] {
            registry->EnumSubkeys(texts::kShellKeyPath, first);
            registry->EnumSubkeys(texts::kCascadeShellKeyPath, second);
        }));
        PumpMessages();
        parts.programFill.Add(bench::TimeMs([&] { FillList(entryList, all, true); }));
        PumpMessages();
        parts.bareFill.Add(bench::TimeMs([&] { FillList(bareList, all, false); }));
        PumpMessages();
        parts.bareFillData.Add(bench::TimeMs([&] { FillList(bareList, all, true); }));
    }
    PumpMessages();
    RefreshMenuList();
    FillBareList(bareList);
    PumpMessages();
    return parts;
}

void AddPaintedRefresh(int firstLevel, const RefreshFigures& figures) {
    table.Add(
        "refresh, " + Thousands(firstLevel) + " first-level entries, owner-drawn items painted",
        figures.paintedRefresh, &figures.paintedFloor, Unit::Milliseconds,
        bench::AtMostTimesFloor(1.25));
    table.Add("  floor: the same + the plain list box painted", figures.paintedFloor, nullptr,
              Unit::Milliseconds);
}

void AddRefreshParts(const RefreshParts& parts) {
    table.Add("  part: EnumSubkeys of both keys", parts.listing, nullptr, Unit::Milliseconds);
    table.Add("  part: fill of the entry list (ADDSTRING + SETITEMDATA)", parts.programFill,
              &parts.bareFill, Unit::Milliseconds);
    table.Add("  part: fill of the bare list box (ADDSTRING)", parts.bareFill, nullptr,
              Unit::Milliseconds);
    table.Add("  part: fill of the bare list box (ADDSTRING + SETITEMDATA)", parts.bareFillData,
              &parts.bareFill, Unit::Milliseconds);
}

// ---- 5. Dispatching while listing ---------------------------------------------------------

void MeasureDispatching(int names) {
    HKEY shell = bench::OpenMachineKey(bench::kShellSub);
    if (shell == nullptr) {
        Fail("the shell key does not open");
    }
    std::vector<std::string> listed;
    listed.reserve(static_cast<std::size_t>(names));
    char name[520];
    auto loop = [&](int extra) {
        listed.clear();
        MSG message;
        volatile DWORD ticks = 0;
        for (DWORD index = 0; ::RegEnumKeyA(shell, index, name, sizeof name) == ERROR_SUCCESS;
             ++index) {
            listed.emplace_back(name);
            if (extra == 1) {
                ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
            } else if (extra == 2) {
                ticks = ticks + ::GetTickCount();
            }
        }
    };
    Samples alone;
    Samples peek;
    Samples ticks;
    Samples program;
    for (int run = 0; run < options.runs; ++run) {
        for (int turn = 0; turn < 4; ++turn) {
            int variant = (run + turn) % 4;
            PumpMessages();
            switch (variant) {
                case 0:
                    alone.Add(bench::TimeMs([&] { loop(0); }));
                    break;
                case 1:
                    peek.Add(bench::TimeMs([&] { loop(1); }));
                    break;
                case 2:
                    ticks.Add(bench::TimeMs([&] { loop(2); }));
                    break;
                default:
                    program.Add(bench::TimeMs(
                        [&] { registry->EnumSubkeys(texts::kShellKeyPath, listed); }));
                    break;
            }
            if (static_cast<int>(listed.size()) != names) {
                Fail("%zu names listed, not %d", listed.size(), names);
            }
        }
    }
    ::RegCloseKey(shell);
    table.AddSection("dispatching during a listing of " + Thousands(names) + " names");
    table.Add("RegEnumKeyA loop alone", alone, nullptr, Unit::Milliseconds);
    table.Add("  + PeekMessageA(PM_NOREMOVE) after each name", peek, &alone, Unit::Milliseconds);
    table.Add("  + GetTickCount after each name (the throttle)", ticks, &alone, Unit::Milliseconds);
    table.Add("  RegistryAccess::EnumSubkeys (queue looked at every 30 ms)", program, &alone,
              Unit::Milliseconds);
    double perName = 1000.0 / names;
    table.AddNumber("  one RegEnumKeyA call", alone.Median() * perName, "median / names",
                    Unit::Microseconds);
    table.AddNumber("  one PeekMessageA(PM_NOREMOVE)", (peek.Median() - alone.Median()) * perName,
                    "difference of medians / names", Unit::Microseconds);
    table.AddNumber("  one GetTickCount", (ticks.Median() - alone.Median()) * perName,
                    "difference of medians / names", Unit::Microseconds);
}

// ---- The command line ----------------------------------------------------------------------

// How many lines a listing has.
std::size_t Lines(const std::string& output) {
    std::size_t count = 0;
    for (std::size_t at = output.find('\n'); at != std::string::npos;
         at = output.find('\n', at + 1)) {
        ++count;
    }
    return count;
}

// `VentrixCmd list` over `firstLevel` first-level entries, from process start to exit with its
// output read, against the bare console program that lists the same key; the two take turns,
// StartRuns() times each.
void MeasureCommandLine(int firstLevel) {
    Progress("command line: seeding %d first-level entries", firstLevel);
    bench::SeedFirstLevel(firstLevel);
    // VentrixCmd list, the bare listing of the names, and the bare listing that reads what list
    // prints of each entry (its command, Icon, MUIVerb and LegacyDisable).
    constexpr int kPrograms = 3;
    const std::string* exes[kPrograms] = {&options.cli, &options.bareList, &options.bareList};
    const std::vector<std::string> arguments[kPrograms] = {{"list"}, {}, {"--details"}};
    // Each must list every entry: the program a line for each, ShortCut's second level too.
    const std::size_t seen = static_cast<std::size_t>(firstLevel);
    for (int program = 0; program < kPrograms; ++program) {
        bench::RunResult warm = bench::RunUntilEnded(*exes[program], arguments[program]);
        if (!warm.done || Lines(warm.output) < seen) {
            Fail("%s listed %zu lines, not %zu", exes[program]->c_str(), Lines(warm.output), seen);
        }
    }
    Samples time[kPrograms];
    for (int run = 0; run < StartRuns(); ++run) {
        for (int turn = 0; turn < kPrograms; ++turn) {
            int program = (run + turn) % kPrograms;
            bench::RunResult result = bench::RunUntilEnded(*exes[program], arguments[program]);
            if (!result.done) {
                Fail("%s failed", exes[program]->c_str());
            }
            time[program].Add(result.endedMs);
            ::Sleep(100);  // lets Wine finish tearing the ended process down
        }
        Progress(
            "command line: run %d: VentrixCmd list %.0f ms, bare names %.0f ms, bare "
            "details %.0f ms",
            run + 1, time[0].Median(), time[1].Median(), time[2].Median());
    }
    table.AddSection("command line: process start to exit, output on a pipe (server warm)");
    table.Add("VentrixCmd list, " + Thousands(firstLevel) + " first-level entries", time[0],
              &time[1], Unit::Milliseconds, bench::AtMostTimesFloor(1.2));
    table.Add("  floor: BareList.exe (RegEnumKeyA, names printed)", time[1], nullptr,
              Unit::Milliseconds);
    table.Add("VentrixCmd list against the bare listing of the same values", time[0], &time[2],
              Unit::Milliseconds, bench::AtMostTimesFloor(1.2));
    table.Add("  floor: BareList.exe --details (names, command, Icon, MUIVerb, LegacyDisable)",
              time[2], nullptr, Unit::Milliseconds);
}

// ---- 4. Size and memory -------------------------------------------------------------------

double FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) {
        Fail("cannot read the size of %s", path.c_str());
    }
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) |
                               data.nFileSizeLow);
}

// The four exes by the names they ship under: the 32-bit pair as built, the 64-bit pair (the
// win64 build's Ventrix.exe and VentrixCmd.exe) renamed.
void AddExeSizes() {
    if (!options.exe32.empty()) {
        table.AddNumber("Ventrix.exe (32-bit), stripped", FileSize(options.exe32), "file size",
                        Unit::Kilobytes, bench::AtMost(300 * kKilobyte));
    }
    table.AddNumber("Ventrix64.exe, stripped", FileSize(options.ventrix), "file size",
                    Unit::Kilobytes);
    if (!options.cli32.empty()) {
        table.AddNumber("VentrixCmd.exe (32-bit), stripped", FileSize(options.cli32), "file size",
                        Unit::Kilobytes);
    }
    if (!options.cli.empty()) {
        table.AddNumber("VentrixCmd64.exe, stripped", FileSize(options.cli), "file size",
                        Unit::Kilobytes);
    }
}

void MeasureMemory(int firstLevel) {
    StartFigures figures = MeasureStarts("memory");
    table.AddSection("size and memory");
    AddExeSizes();
    table.Add("peak working set, Ventrix.exe, " + Thousands(firstLevel) + " entries listed",
              figures.peakWorkingSet[0], &figures.peakWorkingSet[1], Unit::Megabytes,
              bench::AtMost(16 * kMegabyte));
    table.Add("  floor: peak working set, BareWindow.exe", figures.peakWorkingSet[1], nullptr,
              Unit::Megabytes);
    table.Add("  BareWindow with Ventrix's DLLs, OLE, manifest", figures.peakWorkingSet[2],
              &figures.peakWorkingSet[1], Unit::Megabytes);
    table.Add(
        "  the same with the main window's controls, " + Thousands(firstLevel) + " names listed",
        figures.peakWorkingSet[3], &figures.peakWorkingSet[1], Unit::Megabytes);
    table.Add("  Ventrix.exe against the same window made by bare calls", figures.peakWorkingSet[0],
              &figures.peakWorkingSet[3], Unit::Megabytes);
    table.Add("  Ventrix.exe, " + std::to_string(kStartEntries) + " entries listed",
              atStart.peakWorkingSet[0], &figures.peakWorkingSet[1], Unit::Megabytes);
    table.Add("  start Ventrix.exe with " + Thousands(firstLevel) + " entries", figures.time[0],
              &figures.time[1], Unit::Milliseconds);
}

}  // namespace

int main(int argc, char** argv) {
    options = ParseOptions(argc, argv);
    double begun = bench::NowMs();
    const int small = 1000;
    const int middle = options.quick ? 2000 : 10000;
    const int large = options.quick ? 5000 : 50000;
    // Every part begins from an empty shell key: bench.sh runs its passes in one prefix, whose
    // registry keeps what the pass before seeded.
    bench::ClearShellKey();

    if (options.refreshOnly) {
        StartProgramHere();
        bench::SeedSecondLevel(kSecondLevelEntries);
        HWND bareList = CreateBareList();
        RefreshFigures atMiddle = MeasureRefresh(middle, bareList);
        table.AddSection("refresh in code page " + std::to_string(::GetACP()) + ", + " +
                         std::to_string(kSecondLevelEntries) + " second-level entries");
        table.Add("refresh, " + Thousands(middle) + " first-level entries", atMiddle.refresh,
                  &atMiddle.floor, Unit::Milliseconds, bench::AtMostTimesFloor(1.25));
        table.Add("  floor: RegEnumKeyA loops + bare list box fill", atMiddle.floor, nullptr,
                  Unit::Milliseconds);
        AddPaintedRefresh(middle, atMiddle);
        table.Print(stdout);
        std::fflush(stdout);
        ::UnhookWindowsHookEx(boxHook);
        ::ExitProcess(0);
    }
    if (options.undoOnly) {
        StartProgramHere();
        MeasureUndo();
        table.Print(stdout);
        std::fflush(stdout);
        ::UnhookWindowsHookEx(boxHook);
        ::ExitProcess(0);
    }
    if (options.cliOnly) {
        MeasureCommandLine(middle);
        table.AddSection("size");
        AddExeSizes();
        std::printf("\nVentrixCmd list: medians of %d runs\n\n", StartRuns());
        table.Print(stdout);
        std::fflush(stdout);
        ::ExitProcess(0);
    }
    MeasureStart();
    if (options.startOnly) {
        StartProgramHere();
        table.Print(stdout);
        std::fflush(stdout);
        ::ExitProcess(0);
    }

    Progress("delete: the main window in this process, %d entries", kStartEntries);
    StartProgramHere();
    MeasureDelete();
    MeasureUndo();

    bench::SeedSecondLevel(kSecondLevelEntries);
    HWND bareList = CreateBareList();
    RefreshFigures atSmall = MeasureRefresh(small, bareList);
    RefreshFigures atMiddle = MeasureRefresh(middle, bareList);

    table.AddSection("refresh in code page " + std::to_string(::GetACP()) +
                     ": RefreshMenuList on the shown main window, + " +
                     std::to_string(kSecondLevelEntries) + " second-level entries");
    table.Add("refresh, " + Thousands(middle) + " first-level entries", atMiddle.refresh,
              &atMiddle.floor, Unit::Milliseconds, bench::AtMostTimesFloor(1.25));
    table.Add("  floor: RegEnumKeyA loops + bare list box fill", atMiddle.floor, nullptr,
              Unit::Milliseconds);
    AddPaintedRefresh(middle, atMiddle);
    Progress("refresh: its parts at %s entries", Thousands(middle).c_str());
    RefreshParts partsAtMiddle = MeasureRefreshParts(bareList);
    AddRefreshParts(partsAtMiddle);
    Progress("dispatching: listing %s names", Thousands(middle).c_str());
    MeasureDispatching(middle);
    Progress("memory: Ventrix.exe with %s entries", Thousands(middle).c_str());
    MeasureMemory(middle);
    if (!options.cli.empty()) {
        MeasureCommandLine(middle);
    }

    RefreshFigures atLarge = MeasureRefresh(large, bareList);
    Progress("refresh: its parts at %s entries", Thousands(large).c_str());
    RefreshParts partsAtLarge = MeasureRefreshParts(bareList);
    table.AddSection("refresh: how the cost grows");
    table.Add("refresh, " + Thousands(small) + " first-level entries", atSmall.refresh,
              &atSmall.floor, Unit::Milliseconds);
    table.Add("refresh, " + Thousands(large) + " first-level entries", atLarge.refresh,
              &atLarge.floor, Unit::Milliseconds);
    table.Add("refresh " + Thousands(large) + " against refresh " + Thousands(middle),
              atLarge.refresh, &atMiddle.refresh, Unit::Milliseconds, bench::AtMostTimesFloor(5.5));
    table.Add("floor " + Thousands(large) + " against floor " + Thousands(middle), atLarge.floor,
              &atMiddle.floor, Unit::Milliseconds);
    std::string growth = " " + Thousands(large) + " against " + Thousands(middle);
    table.Add("  part: EnumSubkeys of both keys," + growth, partsAtLarge.listing,
              &partsAtMiddle.listing, Unit::Milliseconds);
    table.Add("  part: fill of the entry list," + growth, partsAtLarge.programFill,
              &partsAtMiddle.programFill, Unit::Milliseconds);
    table.Add("  part: fill of the bare list box," + growth, partsAtLarge.bareFill,
              &partsAtMiddle.bareFill, Unit::Milliseconds);

    std::printf(
        "\nVentrix benchmark: medians of %d runs a figure (%d for process starts); "
        "ratio = median / median of its floor, measured in the same run\n\n",
        options.runs, StartRuns());
    table.Print(stdout);
    std::printf("\nbenchmark process: %.0f s\n", (bench::NowMs() - begun) / 1000);
    std::fflush(stdout);
    // The main window is left as it is: closing it would ask about a backup.
    ::UnhookWindowsHookEx(boxHook);
    ::ExitProcess(0);
}
