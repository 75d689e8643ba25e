#include "ui/MenuActions.h"

#include <string>
#include <vector>

#include "common/Texts.h"
#include "menu/Delete.h"
#include "menu/MenuList.h"
#include "ui/Globals.h"
#include "ui/MainWindow.h"
#include "ui/UserInterface.h"

namespace {

void AddNames(platform::WindowHandle list, const std::vector<std::string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        platform::LResult index = platform::SendMessageA(
            list, platform::kLbAddString, 0, reinterpret_cast<platform::LParam>(names[i].c_str()));
        if (index >= 0) {
            platform::SendMessageA(list, platform::kLbSetItemData,
                                   static_cast<platform::WParam>(index),
                                   static_cast<platform::LParam>(i + 1));
        }
    }
}

// The selected item's text exactly as listed, or nothing when no item is selected.
bool SelectedName(std::string& name) {
    platform::WindowHandle list = EntryList();
    platform::LResult index = platform::SendMessageA(list, platform::kLbGetCurSel, 0, 0);
    if (index < 0) {
        return false;
    }
    platform::LResult length = platform::SendMessageA(list, platform::kLbGetTextLen,
                                                      static_cast<platform::WParam>(index), 0);
    if (length < 0) {
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    platform::SendMessageA(list, platform::kLbGetText, static_cast<platform::WParam>(index),
                           reinterpret_cast<platform::LParam>(buffer.data()));
    name = buffer.data();
    return true;
}

}  // namespace

void RefreshMenuList() {
    platform::WindowHandle list = EntryList();
    // Redrawing the list after every added item costs far more than the listing itself; the
    // list is drawn once, when it is full.
    platform::SendMessageA(list, platform::kWmSetRedraw, 0, 0);
    platform::SendMessageA(list, platform::kLbResetContent, 0, 0);
    MenuEntries entries = ListMenuEntries(*registry);
    AddNames(list, entries.first);
    AddNames(list, entries.second);
    platform::SendMessageA(list, platform::kWmSetRedraw, 1, 0);
    platform::InvalidateWindow(list);
}

void DeleteMenuEntry() {
    std::string name;
    if (SelectedName(name) &&
        AskOkCancel(texts::kDeleteQuestionPrefix + name + texts::kDeleteQuestionSuffix)) {
        if (DeleteEntry(*registry, name, std::nullopt).outcome.Done()) {
            ShowInformation(texts::kDeletedPrefix + name + texts::kDeletedSuffix);
        } else {
            ShowError(texts::kDeletedPrefix + name + texts::kDeleteFailedSuffix);
        }
    }
    RefreshMenuList();
}

void RepairCascadeIcon() {
    if (WriteCascadeIcon(OwnExecutablePath()).Done()) {
        ShowInformation(texts::kRepairDone);
    } else {
        ShowError(texts::kRepairDone);
    }
}
