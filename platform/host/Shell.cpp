// The host stand-in of the shell: drops, path names, shortcuts and the open-file dialog.
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "platform/CodePage.h"
#include "platform/Shell.h"
#include "platform/host/CodePage.h"
#include "platform/host/FileView.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/Resets.h"

namespace platform {

// The names that one drop reports; the object's own address serves as its DropHandle.
struct DropObject {
    std::vector<std::string> names;
};

struct ShellLinkObject {
    std::string target;
    bool loaded = false;
};

namespace host {
namespace {

// All shell state is kept in one value, so ResetShell can replace it in a single assignment.
struct ShellState {
    std::map<DropObject*, std::unique_ptr<DropObject>> drops;
    std::map<std::u16string, std::string> shortcuts;  // keyed by the folded path
    bool linksAvailable = true;
    // Rises with each CreateShellLink that succeeds and falls with each ReleaseShellLink of a
    // non-null handle.
    std::size_t openLinks = 0;
    // Taken front first, one answer for each GetOpenFileNameA call; an empty optional stands for a
    // cancelled dialog.
    std::deque<std::optional<std::string>> dialogAnswers;
    std::vector<OpenFileCall> dialogCalls;
    std::function<void()> dialogHook;
};

ShellState& Shell() {
    static ShellState state;
    return state;
}

// CharNextA in the ANSI code page. UTF-8 is no double-byte code page: there CharNextA steps one
// byte at a time, which no ASCII character inside a longer one can fool.
const char* Next(const char* p) {
    // Outside UTF-8, a lead byte in 0x81..0xFE skips its trail byte too, unless the next byte is
    // the terminator, so a string cut after a lead byte still stops at '\0'.
    if (platform::GetACP() != kCodePageUtf8 && static_cast<unsigned char>(*p) >= 0x81 &&
        static_cast<unsigned char>(*p) <= 0xFE && p[1] != '\0') {
        return p + 2;
    }
    return p + 1;
}

}  // namespace

void ResetShell() {
    // Replacing the state frees every drop still held, empties the dialog queue and log, drops the
    // hook and sets openLinks back to zero.
    Shell() = ShellState();
}

DropHandle MakeDrop(const std::vector<std::string>& names) {
    auto drop = std::make_unique<DropObject>();
    drop->names = names;
    DropObject* handle = drop.get();
    // The map owns the object under its own address, so DragFinish can erase it by handle and
    // DragQueryFileA returns 0 for any handle the map doesn't hold.
    Shell().drops[handle] = std::move(drop);
    return handle;
}

std::size_t OpenDropCount() {
    return Shell().drops.size();
}

void AddShortcut(const std::string& path, const std::string& target) {
    // The key is the same FoldedName that LoadShellLink computes, and adding a second shortcut
    // with the same folded path replaces the earlier target.
    Shell().shortcuts[FoldedName(path)] = target;
}

void SetShellLinkAvailable(bool available) {
    Shell().linksAvailable = available;
}

std::size_t OpenShellLinkCount() {
    return Shell().openLinks;
}

void AnswerOpenFileDialogs(std::vector<std::optional<std::string>> answers) {
    // Replaces any answers that are still unused.
    Shell().dialogAnswers.assign(answers.begin(), answers.end());
}

void SetOpenFileDialogHook(std::function<void()> hook) {
    Shell().dialogHook = std::move(hook);
}

std::vector<OpenFileCall> OpenFileDialogs() {
    return Shell().dialogCalls;
}

}  // namespace host

using host::Shell;

std::uint32_t DragQueryFileA(DropHandle drop, std::uint32_t index, char* buffer,
                             std::uint32_t size) {
    auto found = Shell().drops.find(drop);
    if (found == Shell().drops.end()) {
        return 0;
    }
    const std::vector<std::string>& names = found->second->names;
    // kDragQueryCount asks for the number of names; any other index must be in range, or the
    // result is 0.
    if (index == kDragQueryCount) {
        return static_cast<std::uint32_t>(names.size());
    }
    if (index >= names.size()) {
        return 0;
    }
    const std::string& name = names[index];
    if (buffer == nullptr) {
        // A null buffer asks for the name's length, without its terminator.
        return static_cast<std::uint32_t>(name.size());
    }
    if (size == 0) {
        return 0;
    }
    return static_cast<std::uint32_t>(host::CopyCut(name, buffer, size));
}

void DragFinish(DropHandle drop) {
    Shell().drops.erase(drop);
}

const char* PathFindExtensionA(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    const char* dot = nullptr;
    // Stepping with Next keeps the trail byte of a double-byte character from being taken as a
    // backslash, space or dot.
    for (; *path != '\0'; path = host::Next(path)) {
        // A backslash or space after the last dot cancels it: for "a.b\c" the result is the empty
        // string at the end.
        if (*path == '\\' || *path == ' ') {
            dot = nullptr;
        } else if (*path == '.') {
            dot = path;
        }
    }
    // With no dot left, `path` sits on the terminator, so the result is an empty string and never
    // null.
    return dot != nullptr ? dot : path;
}

const char* PathFindFileNameA(const char* path) {
    if (path == nullptr) {
        return nullptr;
    }
    const char* name = path;
    for (; *path != '\0'; path = host::Next(path)) {
        // A separator counts only if a name follows it: for "C:\dir\" the last backslash is passed
        // over and the result is "dir\".
        if ((*path == '\\' || *path == '/' || *path == ':') && path[1] != '\0' && path[1] != '\\' &&
            path[1] != '/') {
            name = path + 1;
        }
    }
    return name;
}

int MultiByteToWideChar(const char* text, char16_t* buffer, int size) {
    std::u16string wide = host::AnsiToWide(text, std::strlen(text));
    wide += u'\0';
    // The count includes the terminator; a size of 0 asks for that count, and a buffer that is too
    // small gets 0 with nothing written.
    if (size == 0) {
        return static_cast<int>(wide.size());
    }
    if (static_cast<int>(wide.size()) > size) {
        return 0;
    }
    std::memcpy(buffer, wide.data(), wide.size() * sizeof(char16_t));
    return static_cast<int>(wide.size());
}

ShellLinkHandle CreateShellLink() {
    // While links are made unavailable, creation returns null and openLinks stays the same.
    if (!Shell().linksAvailable) {
        return nullptr;
    }
    ++Shell().openLinks;
    return new ShellLinkObject;
}

bool LoadShellLink(ShellLinkHandle link, const char16_t* path) {
    std::u16string wide(path);
    // The path is converted to ANSI and then folded, matching the key that AddShortcut stored.
    auto found = Shell().shortcuts.find(host::FoldedName(host::WideToAnsi(wide)));
    if (found == Shell().shortcuts.end()) {
        // When the load fails, the link keeps its earlier target and loaded flag.
        return false;
    }
    link->target = found->second;
    link->loaded = true;
    return true;
}

bool GetShellLinkPath(ShellLinkHandle link, char* buffer, int size, std::uint32_t flags) {
    if (size <= 0) {
        return false;
    }
    // Without kSlgpRawPath, the target goes through ExpandedEnvironment before it is copied.
    const std::string target =
        (flags & kSlgpRawPath) != 0 ? link->target : host::ExpandedEnvironment(link->target);
    host::CopyCut(target, buffer, static_cast<std::size_t>(size));
    // The copy runs even for a link that was never loaded, whose target is empty; the result tells
    // whether a load succeeded.
    return link->loaded;
}

void ReleaseShellLink(ShellLinkHandle link) {
    if (link != nullptr) {
        --Shell().openLinks;
        delete link;
    }
}

bool GetOpenFileNameA(OpenFileRequest& request) {
    host::OpenFileCall call;
    // The filter is a run of NUL-terminated strings ended by an empty one; each is copied with its
    // terminator and one more NUL closes the copy, so a null filter is recorded as a single NUL.
    for (const char* p = request.filter; p != nullptr && *p != '\0'; p += std::strlen(p) + 1) {
        call.filter.append(p, std::strlen(p) + 1);
    }
    call.filter += '\0';
    call.initialFile = request.file != nullptr ? request.file : "";
    call.filterIndex = request.filterIndex;
    call.flags = request.flags;
    call.fileSize = request.fileSize;
    // The call is logged and the hook runs before an answer is taken, so the hook can still change
    // the queued answers.
    Shell().dialogCalls.push_back(call);
    if (Shell().dialogHook) {
        Shell().dialogHook();
    }
    // An empty queue and an empty answer both count as a cancel; only the empty answer is used up.
    if (Shell().dialogAnswers.empty() || !Shell().dialogAnswers.front()) {
        if (!Shell().dialogAnswers.empty()) {
            Shell().dialogAnswers.pop_front();
        }
        return false;
    }
    std::string chosen = *Shell().dialogAnswers.front();
    Shell().dialogAnswers.pop_front();
    // fileSize must hold the name and its terminator, so a 10-character answer needs 11; when it
    // is too small, the answer is still used up and false is returned.
    if (chosen.size() + 1 > request.fileSize) {
        return false;
    }
    std::memcpy(request.file, chosen.c_str(), chosen.size() + 1);
    return true;
}

}  // namespace platform
