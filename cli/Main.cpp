// The command-line program's own beginning: the code page, COM for shortcuts, the arguments
// as the process received them.
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "common/ModulePath.h"
#include "common/Text.h"
#include "platform/Console.h"
#include "platform/Entry.h"
#include "platform/Process.h"

int ProgramMain() {
    text::UseActiveCodePage();
    bool ole = platform::OleInitialize();
    std::vector<std::string> arguments = platform::GetCommandLineArguments();
    if (!arguments.empty()) {
        arguments.erase(arguments.begin());
    }
    int exitCode = RunCommandLine(arguments, OwnModulePath());
    if (ole) {
        platform::OleUninitialize();
    }
    return exitCode;
}
