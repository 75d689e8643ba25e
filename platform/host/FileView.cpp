// The host stand-in of the process's environment and kind, and of the file system redirector
// that Windows puts between a 32-bit process and the Windows folder's System32.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/FileView.h"
#include "platform/Process.h"
#include "platform/host/CodePage.h"
#include "platform/host/FileView.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/Resets.h"

namespace platform {
namespace host {
namespace {

// Variables a test set or removed, by folded name; the others have the values Windows gives.
std::map<std::u16string, std::optional<std::string>>& SetVariables() {
    static std::map<std::u16string, std::optional<std::string>> variables;
    return variables;
}

std::string WindowsFolder() {
    std::uint32_t size = platform::GetSystemWindowsDirectoryA(nullptr, 0);
    std::vector<char> folder(size + 1, '\0');
    platform::GetSystemWindowsDirectoryA(folder.data(), size + 1);
    return std::string(folder.data());
}

// The value the process has for `name`: as a test set it, else as Windows gives it to a 64-bit
// process or to a 32-bit one on 64-bit Windows.
std::optional<std::string> Variable(const std::string& name) {
    auto set = SetVariables().find(FoldedName(name));
    if (set != SetVariables().end()) {
        return set->second;
    }
    const bool wow64 = CurrentProcessKind() == ProcessKind::Wow64;
    const std::string native = "C:\\Program Files";
    const std::string x86 = "C:\\Program Files (x86)";
    const std::string own = wow64 ? x86 : native;
    const std::string windows = WindowsFolder();
    const std::map<std::u16string, std::string> given = {
        {FoldedName("ProgramFiles"), own},
        {FoldedName("ProgramFiles(x86)"), x86},
        {FoldedName("ProgramW6432"), native},
        {FoldedName("CommonProgramFiles"), own + "\\Common Files"},
        {FoldedName("CommonProgramFiles(x86)"), x86 + "\\Common Files"},
        {FoldedName("CommonProgramW6432"), native + "\\Common Files"},
        {FoldedName("SystemRoot"), windows},
        {FoldedName("windir"), windows},
        {FoldedName("SystemDrive"), windows.substr(0, 2)},
    };
    auto found = given.find(FoldedName(name));
    return found != given.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

// A variable's value into a caller's buffer: its length, or the size needed, zero included,
// when it does not fit.
std::uint32_t Answer(const std::string& text, char* buffer, std::uint32_t size) {
    if (buffer == nullptr || text.size() + 1 > size) {
        return static_cast<std::uint32_t>(text.size() + 1);
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<std::uint32_t>(text.size());
}

// Whether a folded path lies in a folder (a folded path): the whole component, or below it.
bool InFolder(const std::u16string& path, const std::u16string& folder) {
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == u'\\');
}

}  // namespace

std::string ExpandedEnvironment(const std::string& text) {
    // A reference runs from a '%' to the next, and the text after it goes on; a name that is not
    // set stays as written, both its '%' with it (as Wine 8 does it).
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t open = text.find('%', at);
        std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) {
            out.append(text, at, std::string::npos);
            break;
        }
        out.append(text, at, open - at);
        std::optional<std::string> value =
            close > open + 1 ? Variable(text.substr(open + 1, close - open - 1)) : std::nullopt;
        if (value) {
            out += *value;
        } else {
            out.append(text, open, close + 1 - open);
        }
        at = close + 1;
    }
    return out;
}

void ResetEnvironment() {
    SetVariables().clear();
}

void SetEnvironmentVariable(const std::string& name, std::optional<std::string> value) {
    SetVariables()[FoldedName(name)] = std::move(value);
}

std::optional<std::string> ReachedPath(const std::string& path) {
    constexpr std::size_t kMaxPath = 260;
    std::u16string folded = FoldedName(path);
    if (folded.size() >= kMaxPath) {
        return std::nullopt;
    }
    const std::string windows = WindowsFolder();
    const std::u16string system32 = FoldedName(windows + "\\System32");
    const std::u16string sysnative = FoldedName(windows + "\\Sysnative");
    const bool wow64 = CurrentProcessKind() == ProcessKind::Wow64;
    // The rest of the path after a folder, as given: the folded forms count the same UTF-16
    // characters, and the folder's name ends at a backslash.
    auto rest = [&path](const std::u16string& folder) {
        std::u16string wide = AnsiToWide(path);
        return WideToAnsi(wide.substr(folder.size()));
    };
    if (InFolder(folded, sysnative)) {
        return wow64 ? std::optional<std::string>(windows + "\\System32" + rest(sysnative))
                     : std::nullopt;
    }
    if (wow64 && InFolder(folded, system32)) {
        return windows + "\\SysWOW64" + rest(system32);
    }
    return path;
}

std::optional<std::u16string> ReachedFile(const std::string& path) {
    std::optional<std::string> reached = ReachedPath(path);
    return reached ? std::optional<std::u16string>(FoldedName(*reached)) : std::nullopt;
}

}  // namespace host

std::uint32_t ExpandEnvironmentStringsA(const char* text, char* buffer, std::uint32_t size) {
    if (text == nullptr) {
        return 0;
    }
    const std::string expanded = host::ExpandedEnvironment(text);
    // As Wine 8 counts it: in UTF-16 characters, its zero included, not in bytes. A buffer of
    // at least that many bytes gets the text as far as it goes, with no zero when it is cut.
    const auto needed = static_cast<std::uint32_t>(host::AnsiToWide(expanded).size() + 1);
    if (buffer != nullptr && size >= needed) {
        std::memcpy(buffer, expanded.c_str(), std::min<std::size_t>(expanded.size() + 1, size));
    }
    return needed;
}

std::uint32_t GetEnvironmentVariableA(const char* name, char* buffer, std::uint32_t size) {
    std::optional<std::string> value =
        name != nullptr ? host::Variable(name) : std::optional<std::string>();
    if (!value) {
        return 0;
    }
    return host::Answer(*value, buffer, size);
}

bool IsWow64Process() {
    return host::CurrentProcessKind() == host::ProcessKind::Wow64;
}

}  // namespace platform
