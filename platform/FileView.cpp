// Files as Explorer sees them, made of the platform's own calls: the same on both sides of the
// seam, so that what a 32-bit process must do differently is decided once, and tested over the
// stand-in that plays such a process.
#include "platform/FileView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/Shell.h"

namespace platform {
namespace {

// The folder variables whose value a 32-bit process gets in its own form, and the variables
// that hold the 64-bit value on 64-bit Windows.
struct NativeVariable {
    const char* name;
    const char* native;
};
constexpr NativeVariable kNativeVariables[] = {
    {"ProgramFiles", "ProgramW6432"},
    {"CommonProgramFiles", "CommonProgramW6432"},
};

bool EqualIgnoringAsciiCase(char16_t a, char16_t b) {
    auto fold = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    return fold(a) == fold(b);
}

// Environment names are compared without regard to letter case; the ones looked for here are
// ASCII.
bool SameName(const std::string& name, const char* wanted) {
    std::size_t i = 0;
    for (; i < name.size() && wanted[i] != '\0'; ++i) {
        if (!EqualIgnoringAsciiCase(static_cast<unsigned char>(name[i]),
                                    static_cast<unsigned char>(wanted[i]))) {
            return false;
        }
    }
    return i == name.size() && wanted[i] == '\0';
}

bool IsSet(const char* name) {
    return GetEnvironmentVariableA(name, nullptr, 0) != 0;
}

// `text` with each reference to a folder variable of kNativeVariables turned into a reference to
// its 64-bit counterpart, where that one is set. References pair as the expansion pairs them: a
// '%' with the next one, and the text after that goes on; a name that is not set stays as
// written, both its '%' with it. No code page 936 character holds a '%' byte.
std::string NativeReferences(const std::string& text) {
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
        const std::string name = text.substr(open + 1, close - open - 1);
        const char* native = nullptr;
        for (const NativeVariable& variable : kNativeVariables) {
            if (SameName(name, variable.name) && IsSet(variable.native)) {
                native = variable.native;
            }
        }
        if (native != nullptr) {
            out += '%' + std::string(native) + '%';
        } else {
            out.append(text, open, close + 1 - open);
        }
        at = close + 1;
    }
    return out;
}

std::string Expanded(const std::string& text) {
    // The size needed is counted in characters, which are UTF-16 ones under Wine, not bytes; a
    // buffer of that many bytes is filled to its end with no zero when a character takes more.
    // So it gets room for three bytes a character (the most UTF-8 takes) and one more, as the
    // 8-bit form asks, and the text is taken only up to a zero within it.
    std::uint32_t size = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (size == 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<std::size_t>(size) * 3 + 1, '\0');
    auto room = static_cast<std::uint32_t>(buffer.size());
    std::uint32_t stored = ExpandEnvironmentStringsA(text.c_str(), buffer.data(), room);
    auto zero = std::find(buffer.begin(), buffer.end(), '\0');
    if (stored == 0 || stored > room || zero == buffer.end()) {
        return std::string();
    }
    return std::string(buffer.begin(), zero);
}

std::u16string Wide(const std::string& text) {
    int size = MultiByteToWideChar(text.c_str(), nullptr, 0);
    if (size <= 0) {
        return std::u16string();
    }
    std::vector<char16_t> wide(static_cast<std::size_t>(size), u'\0');
    if (MultiByteToWideChar(text.c_str(), wide.data(), size) == 0) {
        return std::u16string();
    }
    return std::u16string(wide.data());
}

std::string Ansi(const std::u16string& wide) {
    auto length = static_cast<int>(wide.size());
    int size = WideCharToMultiByte(wide.data(), length, nullptr, 0);
    if (size <= 0) {
        return std::string();
    }
    std::string ansi(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(wide.data(), length, ansi.data(), size) != size) {
        return std::string();
    }
    return ansi;
}

// The system's Windows folder, asked for its size first; empty when it cannot be had.
std::string WindowsFolder() {
    std::uint32_t size = GetSystemWindowsDirectoryA(nullptr, 0);
    if (size == 0) {
        return std::string();
    }
    std::vector<char> folder(static_cast<std::size_t>(size) + 1, '\0');
    std::uint32_t length = GetSystemWindowsDirectoryA(folder.data(), size + 1);
    if (length == 0 || length > size) {
        return std::string();
    }
    return std::string(folder.data(), length);
}

// A path in the Windows folder's System32 by Sysnative; any other path as it is. Compared in
// UTF-16, where a second byte of a code page 936 character cannot pass for a backslash, and
// with ASCII letters folded: the Windows folder and "System32" are ASCII on every Windows.
std::string ThroughSysnative(const std::string& path) {
    std::u16string folder = Wide(WindowsFolder());
    while (!folder.empty() && folder.back() == u'\\') {
        folder.pop_back();
    }
    const std::u16string wide = Wide(path);
    const std::u16string system = u"System32";
    const std::size_t end = folder.size() + 1 + system.size();
    if (folder.empty() || wide.size() < end) {
        return path;
    }
    auto matches = [&wide](std::size_t at, const std::u16string& part) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            if (!EqualIgnoringAsciiCase(wide[at + i], part[i])) {
                return false;
            }
        }
        return true;
    };
    auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
    if (!matches(0, folder) || !separator(wide[folder.size()]) ||
        !matches(folder.size() + 1, system) || (wide.size() > end && !separator(wide[end]))) {
        return path;
    }
    std::string redirected =
        Ansi(wide.substr(0, folder.size() + 1) + u"Sysnative" + wide.substr(end));
    return redirected.empty() ? path : redirected;
}

}  // namespace

std::string ExpandAsNative(const std::string& text) {
    return Expanded(NativeReferences(text));
}

std::string PathToOpenNative(const std::string& path) {
    std::string expanded = ExpandAsNative(path);
    if (expanded.empty() || !IsWow64Process()) {
        return expanded;
    }
    return ThroughSysnative(expanded);
}

}  // namespace platform
