#include "intake/Intake.h"

#include "common/Text.h"
#include "intake/FileNames.h"
#include "intake/Shortcut.h"
#include "platform/FileView.h"
#include "platform/Process.h"

namespace {

bool HasExecutableExtension(const std::string& path) {
    return text::LowerAscii(GetExtension(path)) == ".exe";
}

}  // namespace

bool IsExistingFile(const std::string& path) {
    platform::FileInfo info;
    std::string reached = platform::PathToOpenNative(path);
    return !reached.empty() && platform::GetFileInfo(reached.c_str(), &info);
}

OfferedFile OfferFile(const std::string& name) {
    OfferedFile file;
    if (text::LowerAscii(GetExtension(name)) == ".lnk") {
        file.shortcutName = GetFileName(name, false);
        file.path = ResolveShortcutTarget(name);
        // A dropped or named file is there; a shortcut's target may not be: a folder, a web
        // address, a drive that is gone, or a path too long to be opened.
        file.executable = HasExecutableExtension(file.path) && IsExistingFile(file.path);
    } else {
        file.path = name;
        file.executable = HasExecutableExtension(name);
    }
    return file;
}

std::vector<std::string> NameCandidates(const std::string& path, const std::string& shortcutName,
                                        VersionInfo& info) {
    ReadVersionInfo(path, info);
    std::vector<std::string> candidates;
    for (const std::string& candidate :
         {info.fileDescription, info.productName,
          path.empty() ? std::string() : GetFileName(path, false), shortcutName}) {
        if (!candidate.empty()) {
            candidates.push_back(candidate);
        }
    }
    return candidates;
}
