// Where each program's own code begins. The platform's entry point (WinMain for the window
// program, main for the console one) prepares the process and calls this, which each program
// defines above the seam.
#pragma once

// Runs the program; its result is the process's exit code.
int ProgramMain();
