#include "ui/FileActions.h"

#include <string>
#include <vector>

#include "common/Texts.h"
#include "intake/FileNames.h"
#include "intake/Intake.h"
#include "ui/Globals.h"
#include "ui/MainWindowState.h"
#include "ui/MenuActions.h"
#include "ui/NameChoiceWindow.h"
#include "ui/UserInterface.h"

namespace {

// Room for the path chosen in the dialog: a path of MAX_PATH UTF-16 characters takes at most
// 780 bytes in UTF-8. A longer choice makes the dialog fail rather than cut it.
constexpr std::uint32_t kChosenPathBytes = 1024;

// The dialog starts at the path chosen the last time it was used.
std::string lastChosenPath;

// Offers one dropped file: a shortcut's target or the file itself, when it is an executable.
void OfferDroppedFile(const std::string& name) {
    OfferedFile file = OfferFile(name);
    selectedPath = file.path;
    if (!file.shortcutName.empty()) {
        shortcutName = file.shortcutName;
    }
    if (!file.executable) {
        ShowInformation(GetFileName(file.path, true) + texts::kNotAnExecutableSuffix);
        // A refused shortcut's name must not be offered for the next file.
        shortcutName.clear();
        return;
    }
    OpenNameChoiceWindow();
}

}  // namespace

void HandleDroppedFiles(platform::DropHandle drop) {
    std::uint32_t count = platform::DragQueryFileA(drop, platform::kDragQueryCount, nullptr, 0);
    for (std::uint32_t index = 0; index < count; ++index) {
        std::uint32_t length = platform::DragQueryFileA(drop, index, nullptr, 0);
        if (length == 0) {
            continue;
        }
        std::vector<char> name(length + 1, ' ');
        name[length] = '\0';
        platform::DragQueryFileA(drop, index, name.data(), length + 1);
        OfferDroppedFile(std::string(name.data()));
    }
    platform::DragFinish(drop);
}

void ChooseExecutable() {
    std::vector<char> file(kChosenPathBytes, '\0');
    lastChosenPath.copy(file.data(), file.size() - 1);
    platform::OpenFileRequest request;
    request.owner = MainWindow();
    request.filter = texts::kExecutableFilter;
    request.filterIndex = 1;
    request.file = file.data();
    request.fileSize = static_cast<std::uint32_t>(file.size());
    request.flags = platform::kOfnHideReadOnly | platform::kOfnFileMustExist |
                    platform::kOfnPathMustExist | platform::kOfnOverwritePrompt;
    bool chose = false;
    {
        ModalWait wait;
        chose = platform::GetOpenFileNameA(request);
    }
    if (!chose) {
        return;
    }
    std::string chosen(file.data());
    if (chosen.empty()) {
        return;
    }
    lastChosenPath = chosen;
    selectedPath = chosen;
    OpenNameChoiceWindow();
    RefreshMenuList();
}
