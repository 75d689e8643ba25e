// What the stand-ins share of the process's picture: its disk as the program's own 8-bit file
// calls reach it, and its environment.
#pragma once

#include <optional>
#include <string>

namespace platform::host {

// The key (the folded path) of the file on the stand-in's disk that this process reaches by
// `path`. A 32-bit process on 64-bit Windows is redirected as Windows redirects it: a path in the
// Windows folder's System32 reaches SysWOW64, one in Sysnative the real System32; a 64-bit
// process has no Sysnative and reaches nothing there. A path of MAX_PATH UTF-16 characters or
// more reaches nothing through the 8-bit calls.
std::optional<std::u16string> ReachedFile(const std::string& path);
// The same as a path: the one on the stand-in's disk that `path` reaches.
std::optional<std::string> ReachedPath(const std::string& path);

// `text` with its environment references expanded with this process's own values.
std::string ExpandedEnvironment(const std::string& text);

}  // namespace platform::host
