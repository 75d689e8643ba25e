/*
 * Times two kinds of start through the test driver: a window program until a top-level window with
 * the given title answers a message sent through its loop, and a console program until it has
 * ended. Both start the executable with its own folder as the working directory. When the path has
 * no backslash, no folder is passed. Failures are reported on standard error and leave the
 * result's flags false.
 */
#include "bench/BenchProcess.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>

#include <cstdio>

#include "bench/BenchTable.h"
#include "tests/wine/support/ProgramDriver.h"

namespace bench {
namespace {

constexpr DWORD kPaintTimeoutMs = 60000;
constexpr DWORD kAnswerTimeoutMs = 30000;
constexpr DWORD kEndTimeoutMs = 30000;

std::string FolderOf(const std::string& path) {
    std::size_t last = path.find_last_of('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

}  // namespace

StartResult StartUntilPainted(const std::string& exe, const std::string& title) {
    StartResult result;
    std::string folder = FolderOf(exe);
    driver::Program program;

    double start = NowMs();
    if (!program.Start(exe, folder.empty() ? nullptr : folder.c_str())) {
        std::fprintf(stderr, "bench: cannot start %s (%lu)\n", exe.c_str(), ::GetLastError());
        return result;
    }
    // Looked for every millisecond.
    HWND window = driver::WaitForTopLevel(program, nullptr, title.c_str(), kPaintTimeoutMs, 1);
    // A missing window, or a message left unanswered within kAnswerTimeoutMs, leaves painted false
    // and paintedMs at 0.
    if (window != nullptr && driver::AwaitMessageLoop(window, kAnswerTimeoutMs, SMTO_NORMAL)) {
        result.paintedMs = NowMs() - start;
        result.painted = true;
    } else {
        std::fprintf(stderr, "bench: no painted window \"%s\" from %s\n", title.c_str(),
                     exe.c_str());
    }
    // Read whether or not the window was painted; peakWorkingSet stays 0 when the call fails.
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (::GetProcessMemoryInfo(program.Handle(), &counters, sizeof counters)) {
        result.peakWorkingSet = counters.PeakWorkingSetSize;
    }
    program.End(kEndTimeoutMs, 0);
    return result;
}

RunResult RunUntilEnded(const std::string& exe, const std::vector<std::string>& arguments) {
    RunResult result;
    std::string folder = FolderOf(exe);
    double start = NowMs();
    driver::ConsoleRun run = driver::RunConsole(
        exe, arguments, folder.empty() ? nullptr : folder.c_str(), nullptr, kEndTimeoutMs);
    result.endedMs = NowMs() - start;
    // The run fails if it did not start, did not end or gave a nonzero exit code. Even then,
    // endedMs and the output are still filled in.
    result.done = run.started && run.ended && run.exitCode == 0;
    if (!result.done) {
        std::fprintf(stderr, "bench: %s: started %d (%lu), ended %d, exit code %lu: %s\n",
                     exe.c_str(), run.started, run.startError, run.ended, run.exitCode,
                     run.err.c_str());
    }
    result.output = std::move(run.out);
    return result;
}

}  // namespace bench
