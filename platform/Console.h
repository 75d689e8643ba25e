// The console half of the platform seam, for the command-line program: its arguments and its
// two output streams.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The process's arguments as it received them: GetCommandLineW split by CommandLineToArgvW,
// each converted to the ANSI code page (so that, in UTF-8, every name arrives whole whatever the
// console's code page). The program's own name comes first. The conversion takes no look-alike
// (WC_NO_BEST_FIT_CHARS): an argument holding a character the code page lacks comes with '?'
// in its place and `exact` false, never as another name ("Bär" as "Bar" in code page 936).
struct CommandLineArgument {
    std::string text;
    bool exact = true;
};
std::vector<CommandLineArgument> GetCommandLineArguments();

enum class Stream { Output, Error };

// Writes `text` (in the ANSI code page) to standard output or standard error. To a console it
// goes through WriteConsoleW, so every character shows whatever the console's code page; to a
// file or pipe it goes as UTF-8, without a byte order mark. False when it could not be written.
bool WriteText(Stream stream, const std::string& text);

}  // namespace platform
