#include "intake/Shortcut.h"

#include <vector>

#include "platform/FileView.h"
#include "platform/Shell.h"

namespace {

// Owner of a shell link object: releases its interfaces when it goes.
class OwnedShellLink {
  public:
    explicit OwnedShellLink(platform::ShellLinkHandle link) : link_(link) {}
    OwnedShellLink(const OwnedShellLink&) = delete;
    OwnedShellLink& operator=(const OwnedShellLink&) = delete;
    ~OwnedShellLink() { platform::ReleaseShellLink(link_); }
    platform::ShellLinkHandle Get() const { return link_; }

  private:
    platform::ShellLinkHandle link_;
};

// Room for the longest target a shortcut holds (MAX_PATH UTF-16 characters, at most three bytes
// each in UTF-8) and more: a target that fills the buffer may have been cut, and is refused.
constexpr int kTargetBufferBytes = 1024;

}  // namespace

std::string ResolveShortcutTarget(const std::string& shortcutPath) {
    OwnedShellLink link(platform::CreateShellLink());
    if (link.Get() == nullptr) {
        return std::string();
    }
    int wideSize = platform::MultiByteToWideChar(shortcutPath.c_str(), nullptr, 0);
    if (wideSize <= 0) {
        return std::string();
    }
    std::vector<char16_t> widePath(static_cast<std::size_t>(wideSize));
    if (platform::MultiByteToWideChar(shortcutPath.c_str(), widePath.data(), wideSize) == 0) {
        return std::string();
    }
    if (!platform::LoadShellLink(link.Get(), widePath.data())) {
        return std::string();
    }
    // The target as the link stores it, expanded as Explorer expands it. A link into
    // "C:\Program Files" keeps "%ProgramFiles%\..."; the plain GetPath of a 32-bit process
    // expands that to the "(x86)" folder, where the program Explorer starts is not.
    char target[kTargetBufferBytes] = {};
    if (!platform::GetShellLinkPath(link.Get(), target, sizeof target, platform::kSlgpRawPath)) {
        return std::string();
    }
    bool raw = target[0] != '\0';
    // Should the raw form come back empty, the plain one is all there is to go by.
    if (!raw && !platform::GetShellLinkPath(link.Get(), target, sizeof target, 0)) {
        return std::string();
    }
    std::string path(target);
    if (path.size() + 1 >= sizeof target) {
        return std::string();
    }
    return raw ? platform::ExpandAsNative(path) : path;
}
