#include "intake/Intake.h"

#include "common/Text.h"
#include "intake/FileNames.h"
#include "intake/Shortcut.h"

OfferedFile OfferFile(const std::string& name) {
    OfferedFile file;
    if (text::LowerAscii(GetExtension(name)) == ".lnk") {
        file.shortcutName = GetFileName(name, false);
        file.path = ResolveShortcutTarget(name);
    } else {
        file.path = name;
    }
    file.executable = text::LowerAscii(GetExtension(file.path)) == ".exe";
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
