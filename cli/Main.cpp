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
    int exitCode = RunProcessCommandLine(OwnModulePath());
    if (ole) {
        platform::OleUninitialize();
    }
    return exitCode;
}
