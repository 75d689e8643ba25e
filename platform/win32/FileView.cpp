// The environment and the process's kind over kernel32, for the files as Explorer sees them.
#include "platform/FileView.h"

#include <windows.h>

namespace platform {

std::uint32_t ExpandEnvironmentStringsA(const char* text, char* buffer, std::uint32_t size) {
    return ::ExpandEnvironmentStringsA(text, buffer, size);
}

std::uint32_t GetEnvironmentVariableA(const char* name, char* buffer, std::uint32_t size) {
    return ::GetEnvironmentVariableA(name, buffer, size);
}

bool IsWow64Process() {
    BOOL wow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) != FALSE && wow64 != FALSE;
}

}  // namespace platform
