// The window program's own beginning.
#include "app/Program.h"
#include "platform/Entry.h"

int ProgramMain() {
    return RunProgram();
}
