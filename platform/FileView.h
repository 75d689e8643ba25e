// Files as Explorer sees them. Explorer, whose menu the system manages, is a 64-bit process on
// 64-bit Windows; the shipped program is a 32-bit one, and there Windows shows it another
// picture of the disk: %ProgramFiles% and %CommonProgramFiles% expand to the "(x86)" folders,
// and the file system redirector sends every access to the Windows folder's System32 to
// SysWOW64. What the program checks and reads of a file that an entry will start must be what
// Explorer will start, so it goes through these.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// `text` with its environment references expanded as a 64-bit process expands them:
// %ProgramFiles% and %CommonProgramFiles% take the values of %ProgramW6432% and
// %CommonProgramW6432% where those are set (64-bit Windows 7 and later; 32-bit Windows has none
// and keeps its own), every other reference this process's own value, a name not set stays as
// written. Names are matched without regard to letter case. Empty when it cannot be expanded.
std::string ExpandAsNative(const std::string& text);

// The path this process opens to reach the file that a 64-bit process reaches by `path`: the
// path expanded by ExpandAsNative; then, in a 32-bit process on 64-bit Windows only, a path
// in the Windows folder's System32 (the whole component, in any letter case) goes by Sysnative
// instead, which the redirector leaves to reach the real System32. A 64-bit process, and any
// process on 32-bit Windows, gets the expansion alone. Only for opening: what is written for
// Explorer stays the path as given. Empty when it cannot be expanded.
std::string PathToOpenNative(const std::string& path);

// The calls these are made of, forwarded to kernel32.
//
// ExpandEnvironmentStringsA: the expansion with its zero into a buffer of `size` bytes. The
// size it answers (stored, or needed when the buffer is too small; 0 on failure) counts
// characters, which Wine counts in UTF-16: a text of multi-byte characters needs more bytes
// than that, and a buffer it fills to the end has no zero.
std::uint32_t ExpandEnvironmentStringsA(const char* text, char* buffer, std::uint32_t size);
// GetEnvironmentVariableA: the variable's value; its length, or with a buffer too small the
// size it needs, its zero included; 0 when the variable is not set.
std::uint32_t GetEnvironmentVariableA(const char* name, char* buffer, std::uint32_t size);
// IsWow64Process of the current process: true for a 32-bit process on 64-bit Windows.
bool IsWow64Process();

}  // namespace platform
