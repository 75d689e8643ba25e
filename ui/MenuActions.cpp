#include "ui/MenuActions.h"

#include <optional>
#include <string>
#include <vector>

#include "common/Texts.h"
#include "menu/Delete.h"
#include "menu/EntryState.h"
#include "menu/EntryTree.h"
#include "menu/MenuList.h"
#include "ui/Globals.h"
#include "ui/MainWindowState.h"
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

// A listed item: its text exactly as listed, and its level when the refresh added it.
struct ListedItem {
    std::size_t index;
    std::string name;
    std::optional<Level> level;
};

std::optional<ListedItem> ItemAt(platform::LResult index) {
    platform::WindowHandle list = EntryList();
    if (index < 0) {
        return std::nullopt;
    }
    platform::LResult length = platform::SendMessageA(list, platform::kLbGetTextLen,
                                                      static_cast<platform::WParam>(index), 0);
    if (length < 0) {
        return std::nullopt;
    }
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    platform::SendMessageA(list, platform::kLbGetText, static_cast<platform::WParam>(index),
                           reinterpret_cast<platform::LParam>(buffer.data()));
    ListedItem item{static_cast<std::size_t>(index), buffer.data(), std::nullopt};
    if (const MainWindowState* state = MainState(); state != nullptr) {
        if (item.index < state->firstLevelCount) {
            item.level = Level::First;
        } else if (item.index < state->listedCount) {
            item.level = Level::Second;
        }
    }
    return item;
}

// Where the entry `name` of `level` is listed, or -1.
platform::LResult IndexOfEntry(Level level, const std::string& name) {
    const MainWindowState* state = MainState();
    if (state == nullptr) {
        return -1;
    }
    std::size_t begin = level == Level::First ? 0 : state->firstLevelCount;
    std::size_t end = level == Level::First ? state->firstLevelCount : state->listedCount;
    for (std::size_t index = begin; index < end; ++index) {
        std::optional<ListedItem> item = ItemAt(static_cast<platform::LResult>(index));
        if (item && item->name == name) {
            return static_cast<platform::LResult>(index);
        }
    }
    return -1;
}

// The selected item, or nothing when no item is selected.
std::optional<ListedItem> SelectedItem() {
    return ItemAt(platform::SendMessageA(EntryList(), platform::kLbGetCurSel, 0, 0));
}

// Reads the entry's tree to keep it for an undo. False when the entry is not to be deleted: the
// tree could not be read, or it cannot be kept and the user would rather keep the entry.
bool KeepForUndo(const ListedItem& item, std::optional<MainWindowState::Deletion>& kept) {
    MainWindowState::Deletion deletion{*item.level, {}};
    switch (ReadEntryTree(*registry, deletion.level, item.name, deletion.tree)) {
        case TreeRead::Read:
            kept = std::move(deletion);
            return true;
        case TreeRead::TooLarge:
        case TreeRead::Changed:
            return AskOkCancel(texts::kTooLargeToUndo);
        case TreeRead::Failed:
            break;
    }
    ShowError(texts::kDeletedPrefix + item.name + texts::kDeleteFailedSuffix);
    return false;
}

void DeleteItem(const ListedItem& item) {
    std::optional<MainWindowState::Deletion> kept;
    if (item.level && !KeepForUndo(item, kept)) {
        return;
    }
    if (!DeleteEntry(*registry, item.name, item.level).outcome.Done()) {
        ShowError(texts::kDeletedPrefix + item.name + texts::kDeleteFailedSuffix);
        return;
    }
    if (MainWindowState* state = MainState(); state != nullptr && kept) {
        state->deletions.push_back(std::move(*kept));
    }
    ShowInformation(texts::kDeletedPrefix + item.name + texts::kDeletedSuffix);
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
    if (MainWindowState* state = MainState(); state != nullptr) {
        state->firstLevelCount = entries.first.size();
        state->listedCount = entries.first.size() + entries.second.size();
        state->disabled.assign(state->listedCount, -1);
    }
    platform::SendMessageA(list, platform::kWmSetRedraw, 1, 0);
    platform::InvalidateWindow(list);
}

void DeleteMenuEntry() {
    std::optional<ListedItem> item = SelectedItem();
    if (item &&
        AskOkCancel(texts::kDeleteQuestionPrefix + item->name + texts::kDeleteQuestionSuffix)) {
        DeleteItem(*item);
    }
    RefreshMenuList();
}

void UndoDeletion() {
    MainWindowState* state = MainState();
    if (state == nullptr || state->deletions.empty()) {
        return;
    }
    const MainWindowState::Deletion& last = state->deletions.back();
    const std::string name = last.tree.name;
    Outcome restored = Outcome::Of(outcome::Kind::Done);
    if (last.replaced) {
        Outcome removed = DeleteEntry(*registry, name, last.level).outcome;
        if (!removed.Done() && removed.kind != outcome::Kind::NotFound) {
            restored = removed;
        }
    }
    if (restored.Done()) {
        restored = RestoreEntryTree(*registry, last.level, last.tree);
    }
    if (restored.Done()) {
        state->deletions.pop_back();
        ShowInformation(texts::kUndoDonePrefix + name + texts::kUndoDoneSuffix);
    } else if (restored.kind == outcome::Kind::Exists) {
        ShowError(texts::kUndoExistsPrefix + name + texts::kUndoExistsSuffix);
    } else {
        ShowError(texts::kUndoFailedPrefix + name + texts::kUndoFailedSuffix);
    }
    RefreshMenuList();
}

void ToggleSelectedEntry() {
    std::optional<ListedItem> item = SelectedItem();
    if (!item || !item->level) {
        return;
    }
    bool disable = !ListedEntryDisabled(static_cast<int>(item->index));
    if (!SetEntryDisabled(*registry, *item->level, item->name, disable).Done()) {
        ShowError(disable ? texts::kDisableFailed : texts::kEnableFailed);
    }
    RefreshMenuList();
    // The entry stays selected, so that Space again takes it back: found again by its level and
    // name, since the list may have changed meanwhile. Gone, nothing is selected, and Space
    // switches nothing.
    platform::SendMessageA(EntryList(), platform::kLbSetCurSel,
                           static_cast<platform::WParam>(IndexOfEntry(*item->level, item->name)),
                           0);
}

bool ListedEntryDisabled(int index) {
    MainWindowState* state = MainState();
    if (state == nullptr || index < 0 || static_cast<std::size_t>(index) >= state->listedCount) {
        return false;
    }
    signed char& disabled = state->disabled[static_cast<std::size_t>(index)];
    if (disabled < 0) {
        std::optional<ListedItem> item = ItemAt(index);
        disabled = item && ReadEntryDetails(*registry, *item->level, item->name).disabled ? 1 : 0;
    }
    return disabled == 1;
}

std::string EntryTipText(int index) {
    std::optional<ListedItem> item = ItemAt(index);
    if (!item || !item->level) {
        return {};
    }
    EntryDetails details = ReadEntryDetails(*registry, *item->level, item->name);
    std::string text =
        *item->level == Level::First ? texts::kTipFirstLevel : texts::kTipSecondLevel;
    if (details.command) {
        text += "\r\n" + std::string(texts::kTipCommand) + *details.command;
    }
    if (details.icon) {
        text += "\r\n" + std::string(texts::kTipIcon) + *details.icon;
    }
    if (details.disabled) {
        text += "\r\n" + std::string(texts::kTipDisabled);
    }
    return text + "\r\n" + texts::kTipKeys;
}

void RepairCascadeIcon() {
    if (WriteCascadeIcon(OwnExecutablePath()).Done()) {
        ShowInformation(texts::kRepairDone);
    } else {
        ShowError(texts::kRepairDone);
    }
}
