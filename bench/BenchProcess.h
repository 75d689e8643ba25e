// Starting a program and timing it: a GUI program until its window is painted, a console
// program until it has ended.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct StartResult {
    bool painted = false;
    double paintedMs = 0;            // from just before CreateProcessA
    std::size_t peakWorkingSet = 0;  // bytes, read once the window is painted
};

// Starts `exe` (a Windows path) and waits until a visible top-level window of the new
// process has the title `title`; then sends it WM_NULL and waits for the answer, which comes
// only once the program's thread is back in its message loop, that is after its
// ShowWindow/UpdateWindow painting. Reads the process's peak working set, then ends the
// process with TerminateProcess and waits until it has gone.
StartResult StartUntilPainted(const std::string& exe, const std::string& title);

struct RunResult {
    bool done = false;   // it started and ended with exit code 0
    double endedMs = 0;  // from just before CreateProcessW until it ended and its output is read
    std::string output;  // what it wrote to standard output
};

// Runs the console program `exe` with `arguments`, its standard output and standard error on
// pipes that are read while it runs, until it ends.
RunResult RunUntilEnded(const std::string& exe, const std::vector<std::string>& arguments);

}  // namespace bench
