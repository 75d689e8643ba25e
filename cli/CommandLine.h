// The command-line program: the operations of the core for scripts, one command a run.
#pragma once

#include <string>
#include <vector>

// Exit codes.
constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;  // the registry refused, no such entry, no backup, a refused file
constexpr int kExitUsage = 2;   // an unknown command or option, a missing or extra argument,
                                // a bad level or name, or not an executable

// Runs the command that `arguments` (the program's name left out) name. Data goes to standard
// output, messages (the system's texts, one line each) to standard error.
int RunCommandLine(const std::vector<std::string>& arguments, const std::string& ownExecutable);

// Runs the command the process was started with. An argument that the ANSI code page cannot
// hold exactly is refused as a usage error naming it: taken with '?' or a look-alike in place of
// a character, it could name another entry or file than the one meant.
int RunProcessCommandLine(const std::string& ownExecutable);
