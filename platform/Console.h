// The console half of the platform seam, for the command-line program: its arguments and its
// two output streams.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The process's arguments as it received them: GetCommandLineW split by CommandLineToArgvW,
// each converted to the ANSI code page (so that, in UTF-8, every name arrives whole whatever the
// console's code page). The program's own name comes first.
std::vector<std::string> GetCommandLineArguments();

enum class Stream { Output, Error };

// Writes `text` (in the ANSI code page) to standard output or standard error. To a console it
// goes through WriteConsoleW, so every character shows whatever the console's code page; to a
// file or pipe it goes as UTF-8, without a byte order mark. False when it could not be written.
bool WriteText(Stream stream, const std::string& text);

}  // namespace platform
