#include "ui/MenuActions.h"

#include <optional>
#include <string>
#include <vector>

#include "common/Text.h"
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

// Tells that the entry `name` was not deleted, failing at its own key or in the read: rights
// named only for error 5, any other failure by its code.
std::string FailedText(const std::string& name, const Outcome& failed) {
    if (failed.kind == outcome::Kind::AccessDenied) {
        return texts::kDeletedPrefix + name + texts::kDeleteFailedSuffix;
    }
    return text::Format(texts::kDeleteFailedWithCode, {name, std::to_string(failed.code)});
}

// Reads the entry's tree to keep it for an undo. False when the entry is not to be deleted: the
// tree could not be read, or it cannot be kept and the user would rather keep the entry.
bool KeepForUndo(const ListedItem& item, std::optional<MainWindowState::Deletion>& kept) {
    MainWindowState::Deletion deletion{*item.level, {}, item.name, false};
    Outcome failure;
    switch (ReadEntryTree(*registry, deletion.level, item.name, deletion.tree, TreeLimits(),
                          &failure)) {
        case TreeRead::Read:
            kept = std::move(deletion);
            return true;
        case TreeRead::TooLarge:
            return AskOkCancel(texts::kTooLargeToUndo);
        case TreeRead::Changed:
            return AskOkCancel(texts::kChangedWhileRead);
        case TreeRead::Failed:
            break;
    }
    ShowError(FailedText(item.name, failure));
    return false;
}

// Deletes the entry; the tree kept for it goes on the undo stack when anything of the entry
// went, even when the deletion stopped part of the way.
void DeleteItem(const ListedItem& item) {
    std::optional<MainWindowState::Deletion> kept;
    if (item.level && !KeepForUndo(item, kept)) {
        return;
    }
    Deletion deletion = DeleteEntry(*registry, item.name, item.level, kept ? &kept->tree : nullptr);
    MainWindowState* state = MainState();
    bool keep = kept && state != nullptr && (deletion.outcome.Done() || deletion.partly);
    if (keep) {
        kept->partly = !deletion.outcome.Done();
        state->deletions.push_back(std::move(*kept));
    }
    if (deletion.outcome.Done()) {
        ShowInformation(texts::kDeletedPrefix + item.name + texts::kDeletedSuffix);
        return;
    }
    std::string stopped = DeletionStopText(item.name, deletion, keep);
    ShowError(stopped.empty() ? FailedText(item.name, deletion.outcome) : stopped);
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
    // Nothing else runs while a question is up, so the stack stays as it is meanwhile.
    const std::size_t last = state->deletions.size() - 1;
    const MainWindowState::Deletion& deletion = state->deletions[last];
    const std::string name = deletion.name;
    Outcome restored = Outcome::Of(outcome::Kind::Done);
    if (deletion.replaced) {
        // The entry installed in its place goes first; it is no copy of anything kept.
        Outcome removed = DeleteEntry(*registry, deletion.name, deletion.level).outcome;
        if (!removed.Done() && removed.kind != outcome::Kind::NotFound) {
            restored = removed;
        }
    }
    if (restored.Done()) {
        restored = RestoreEntryTree(*registry, deletion.level, deletion.tree, deletion.partly);
    }
    if (restored.kind == outcome::Kind::Exists) {
        if (!AskOkCancel(text::Format(texts::kUndoMergeQuestion, {name}))) {
            RefreshMenuList();
            return;
        }
        restored = RestoreEntryTree(*registry, deletion.level, deletion.tree, true);
    }
    if (restored.Done()) {
        state->deletions.erase(state->deletions.begin() + static_cast<std::ptrdiff_t>(last));
        ShowInformation(texts::kUndoDonePrefix + name + texts::kUndoDoneSuffix);
    } else if (restored.kind == outcome::Kind::AccessDenied) {
        ShowError(texts::kUndoFailedPrefix + name + texts::kUndoFailedSuffix);
    } else {
        ShowError(text::Format(texts::kUndoFailedWithCode, {name, std::to_string(restored.code)}));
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
