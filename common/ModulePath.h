// The path of the program's own executable.
#pragma once

#include <string>

// The program's own file name in full, whatever its length (the buffer grows until the name
// fits); empty when the platform cannot tell.
std::string OwnModulePath();
