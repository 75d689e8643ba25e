/*
 * Shows a modal form over the main window that offers candidate names for the executable in
 * selectedPath, takes a name and a level, and installs the menu entry. OpenNameChoiceWindow
 * creates the form, sets nameWindow so that Control() can find its children, fills the candidates
 * and runs the form until it closes; OnDestroyed then empties selectedPath and shortcutName. A
 * click on Use runs OnUseClicked, which checks the name and calls InstallMenuEntry. When the name
 * is already taken, TakeAwayForReplacing deletes the old entry first and keeps its tree so that
 * the main window's undo can put it back.
 */
#include "ui/NameChoiceWindow.h"

#include <vector>

#include "common/Text.h"
#include "common/Texts.h"
#include "intake/Intake.h"
#include "menu/Delete.h"
#include "menu/EntryTree.h"
#include "menu/Install.h"
#include "ui/Globals.h"
#include "ui/MainWindowState.h"
#include "ui/MenuActions.h"
#include "ui/UserInterface.h"

using namespace platform;

namespace {

constexpr std::uint32_t kBlack = 0x000000;

// The first radio button carries kWsGroup, which starts the group that the two level buttons form
// for keyboard movement.
const ControlLayout kNameChoiceControls[] = {
    {"列表框1", ControlKind::ListBox, kCandidateListId, 0, 7, 5, 360, 136, "",
     kLbsNotify | kLbsNoIntegralHeight | kWsVScroll | kWsTabStop, kWsExClientEdge, kBlack},
    {"透明标签4", ControlKind::Label, kLabelFileNameId, 0, 8, 151, 72, 24, texts::kLabelFileName,
     kSsLeft | kSsCenterImage, 0, kBlack},
    {"编辑框1", ControlKind::EditBox, kNameBoxId, 0, 80, 153, 288, 20, "", kWsTabStop,
     kWsExClientEdge, kBlack},
    {"单选框1", ControlKind::RadioButton, kRadioFirstLevelId, 0, 8, 192, 80, 24,
     texts::kRadioFirstLevel, kWsGroup | kWsTabStop, 0, kBlack},
    {"单选框2", ControlKind::RadioButton, kRadioSecondLevelId, 0, 96, 192, 80, 24,
     texts::kRadioSecondLevel, 0, 0, kBlack},
    {"按钮1", ControlKind::PushButton, kButtonUseId, 0, 200, 187, 80, 32, texts::kButtonUse,
     kWsTabStop, 0, kBlack},
    {"按钮2", ControlKind::PushButton, kButtonCancelId, 0, 288, 187, 80, 32, texts::kButtonCancel,
     kWsTabStop, 0, kBlack},
};

// Non-null only between a successful creation and OnDestroyed; every control lookup goes through
// it.
WindowHandle nameWindow = nullptr;
// The modal waits in progress while the window is open, its own included.
int nameWindowDepth = 0;

WindowHandle Control(int id) {
    // Null while there is no form, so a lookup then yields null.
    return nameWindow ? GetControl(nameWindow, id) : nullptr;
}

void AddCandidate(const std::string& text) {
    // Empty candidates are skipped; equal ones are each added.
    if (!text.empty()) {
        SendMessageA(Control(kCandidateListId), kLbAddString, 0,
                     reinterpret_cast<LParam>(text.c_str()));
    }
}

void OnCandidateSelected() {
    WindowHandle list = Control(kCandidateListId);
    LResult index = SendMessageA(list, kLbGetCurSel, 0, 0);
    std::string text;
    // With nothing selected the index is negative and the length query fails, so the name box is
    // cleared rather than filled.
    LResult length = SendMessageA(list, kLbGetTextLen, static_cast<WParam>(index), 0);
    if (length >= 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
        SendMessageA(list, kLbGetText, static_cast<WParam>(index),
                     reinterpret_cast<LParam>(buffer.data()));
        text = buffer.data();
    }
    SetWindowTextA(Control(kNameBoxId), text.c_str());
}

void OnDestroyed() {
    // Clearing here is what empties selectedPath and shortcutName however the form closes: Cancel,
    // the close box or CloseNameChoiceWindow.
    shortcutName.clear();
    selectedPath.clear();
    nameWindow = nullptr;
    OnWindowDestroyed();
}

LResult VENTRIX_CALLBACK NameChoiceProc(WindowHandle window, MessageId message, WParam wParam,
                                        LParam lParam) {
    switch (message) {
        case kWmCommand: {
            int control = CommandControl(wParam);
            std::uint32_t code = CommandCode(wParam);
            if (control == static_cast<int>(kIdCancel)) {
                // kIdCancel goes through a close message, whose default handling destroys the
                // form; that reaches OnDestroyed just as the Cancel button's direct DestroyWindow
                // does.
                SendMessageA(window, kWmClose, 0, 0);
            } else if (control == kCandidateListId && code == kLbnSelChange) {
                OnCandidateSelected();
            } else if (control == kButtonUseId && code == kBnClicked) {
                // Checked against the modal depth recorded when this form opened, not the default
                // the main window uses.
                if (UserActionAllowed(nameWindowDepth)) {
                    OnUseClicked();
                }
            } else if (control == kButtonCancelId && code == kBnClicked) {
                DestroyWindow(window);
            }
            return 0;
        }
        case kWmDestroy:
            OnDestroyed();
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

}  // namespace

const FormLayout kNameChoiceLayout = {
    texts::kNameChoiceTitle,
    380,
    256,
    kWsCaption | kWsDlgFrame | kWsSysMenu | kWsMinimizeBox | kWsClipChildren,
    0,
    kNameChoiceControls,
    sizeof kNameChoiceControls / sizeof kNameChoiceControls[0],
};

void OpenNameChoiceWindow() {
    // The ModalWait is in place before the depth is read, so the recorded depth counts this form's
    // own wait.
    ModalWait wait;
    WindowHandle window = CreateCentredForm(kNameChoiceLayout, MainWindow(), NameChoiceProc);
    if (window == nullptr) {
        // A failed creation clears the two globals here, since OnDestroyed never runs for it.
        shortcutName.clear();
        selectedPath.clear();
        return;
    }
    // nameWindow must be set before the check and the filling below, which find their controls
    // through it.
    nameWindow = window;
    nameWindowDepth = ModalDepth();
    OnWindowCreated();
    // The first level is checked by default.
    SendMessageA(Control(kRadioFirstLevelId), kBmSetCheck, kBstChecked, 0);
    FillNameCandidates();
    // Returns only once the form has closed.
    RunModalForm(window);
}

void FillNameCandidates() {
    for (const std::string& candidate : NameCandidates(selectedPath, shortcutName, *versionInfo)) {
        AddCandidate(candidate);
    }
}

std::string NameBoxText() {
    WindowHandle box = Control(kNameBoxId);
    // One char more than the text length holds the terminator that GetWindowTextA writes.
    std::vector<char> buffer(static_cast<std::size_t>(GetWindowTextLengthA(box)) + 1, '\0');
    GetWindowTextA(box, buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data());
}

bool FirstLevelSelected() {
    return SendMessageA(Control(kRadioFirstLevelId), kBmGetCheck, 0, 0) ==
           static_cast<LResult>(kBstChecked);
}

bool SecondLevelSelected() {
    return SendMessageA(Control(kRadioSecondLevelId), kBmGetCheck, 0, 0) ==
           static_cast<LResult>(kBstChecked);
}

void CloseNameChoiceWindow() {
    // Does nothing once the form has gone; destroying it leads to OnDestroyed, which clears
    // nameWindow.
    if (nameWindow != nullptr) {
        DestroyWindow(nameWindow);
    }
}

namespace {

// What came of taking away an entry that an install replaces.
enum class TakenAway { Done, Declined, Failed };

// Deletes the entry an install is about to replace, its tree kept in `replaced` for Ctrl+Z.
// Declined when its tree cannot be kept and the user would rather keep it; Failed, told, when
// its tree could not be read or the deletion failed.
TakenAway TakeAwayForReplacing(Level level, const std::string& name,
                               std::optional<MainWindowState::Deletion>& replaced) {
    // Marked replaced, so that an undo first takes away the entry installed under the same name.
    MainWindowState::Deletion kept{level, {}, name, false, true};
    switch (ReadEntryTree(*registry, level, name, kept.tree)) {
        case TreeRead::Read:
            replaced = std::move(kept);
            break;
        case TreeRead::TooLarge:
            // When the user agrees, the entry is deleted with nothing kept, so no undo is offered
            // for it.
            if (!AskOkCancel(texts::kTooLargeToUndo)) {
                return TakenAway::Declined;
            }
            break;
        case TreeRead::Changed:
            if (!AskOkCancel(texts::kChangedWhileRead)) {
                return TakenAway::Declined;
            }
            break;
        case TreeRead::Failed:
            ShowError(texts::kInstallFailed);
            return TakenAway::Failed;
    }
    // The kept tree, when there is one, is passed to the deletion.
    Deletion deletion = DeleteEntry(*registry, name, level, replaced ? &replaced->tree : nullptr);
    if (deletion.outcome.Done()) {
        return TakenAway::Done;
    }
    // Stopped part of the way: nothing new is written, and Ctrl+Z puts back what went.
    if (MainWindowState* state = MainState(); state != nullptr && replaced && deletion.partly) {
        replaced->partly = true;
        replaced->replaced = false;
        state->deletions.push_back(std::move(*replaced));
    }
    // Reset so that InstallMenuEntry does not push the same deletion again.
    replaced.reset();
    ShowError(texts::kInstallFailed);
    return TakenAway::Failed;
}

}  // namespace

void OnUseClicked() {
    std::string name = NameBoxText();
    // An empty name box does nothing, and the form stays open.
    if (name.empty()) {
        return;
    }
    if (!IsEntryName(name)) {
        ShowInformation(texts::kNameHasBackslash);
        return;
    }
    EnablePrivilege();
    InstallMenuEntry();
}

void InstallMenuEntry() {
    // Copied up front, since closing the form empties selectedPath.
    const std::string executable = selectedPath;
    const std::string name = NameBoxText();
    // Each level whose radio button is checked is handled in turn.
    for (Level level : {Level::First, Level::Second}) {
        if (level == Level::First ? !FirstLevelSelected() : !SecondLevelSelected()) {
            continue;
        }
        std::optional<MainWindowState::Deletion> replaced;
        Outcome found = FindEntry(*registry, level, name);
        // Any failure other than NotFound leaves it unknown whether the name is taken.
        if (!found.Done() && found.kind != outcome::Kind::NotFound) {
            // Whether the name is taken cannot be told: nothing is written over it unasked.
            ShowError(texts::kInstallFailed);
            RefreshMenuList();
            // break still reaches CloseNameChoiceWindow, so the form closes after a failure; only
            // Declined returns and leaves it open.
            break;
        }
        // E.g. a name already listed at the first level: the user agrees, its tree is read and the
        // entry deleted (Done), and the new entry is written. The kept deletion, with replaced
        // true, then goes on the stack, so Ctrl+Z deletes the new entry and restores the old tree.
        if (found.Done()) {
            // Cancel leaves the window open, so that another name can be chosen.
            TakenAway taken = AskOkCancel(text::Format(texts::kReplaceQuestion, {name}))
                                  ? TakeAwayForReplacing(level, name, replaced)
                                  : TakenAway::Declined;
            if (taken == TakenAway::Declined) {
                RefreshMenuList();
                return;
            }
            if (taken == TakenAway::Failed) {
                RefreshMenuList();
                break;
            }
        }
        // Either way the list shows whatever was written.
        if (WriteEntry(name, executable, level, OwnExecutablePath()).Done()) {
            ShowInformation(texts::kInstallSucceeded);
        } else {
            ShowError(texts::kInstallFailed);
        }
        // Kept even when the write failed: the old entry is gone either way.
        if (MainWindowState* state = MainState(); state != nullptr && replaced) {
            state->deletions.push_back(std::move(*replaced));
        }
        RefreshMenuList();
    }
    // Reached after the loop or a break; closing also clears selectedPath and shortcutName.
    CloseNameChoiceWindow();
}
