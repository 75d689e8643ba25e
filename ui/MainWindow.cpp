/*
 * Builds the main window from a fixed layout and creates it with MainFormProc. It then attaches
 * its MainWindowState and, once firstStep has run, subclasses it with MainWindowProc, which
 * handles dropped files before passing each message on to MainFormProc. MainFormProc turns
 * commands, keys, owner-draw and tooltip requests into the actions of the other ui files, each
 * gated by UserActionAllowed so that nothing starts in the middle of another operation. The handle
 * in mainWindow is what MainWindow(), MainState() and EntryList() read; it is set after creation
 * and cleared on destruction, so they return null outside the window's life.
 */
#include "ui/MainWindow.h"

#include <memory>

#include "common/Texts.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/Shell.h"
#include "ui/BackupActions.h"
#include "ui/FileActions.h"
#include "ui/Globals.h"
#include "ui/MainWindowState.h"
#include "ui/MenuActions.h"
#include "ui/UserInterface.h"

using namespace platform;

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0x0000FF;  // RGB(255, 0, 0) as 0x00BBGGRR

// The list is owner-drawn with kLbsHasStrings, so the window gets draw-item messages for it
// (handled in OnDrawItem) while each item still keeps its text for the text queries the actions
// make.
const ControlLayout kMainControls[] = {
    {"分组框1", ControlKind::GroupBox, kGroupInstallId, 0, 8, 8, 552, 120, texts::kGroupInstall, 0,
     0, kBlack},
    {"透明标签1", ControlKind::Label, kLabelDropId, kGroupInstallId, 8, 8, 536, 104,
     texts::kLabelDrop, kSsCenter | kSsCenterImage | kSsNotify, 0, kBlack},
    {"分组框2", ControlKind::GroupBox, kGroupManageId, 0, 8, 132, 552, 220, texts::kGroupManage, 0,
     0, kBlack},
    {"列表框1", ControlKind::ListBox, kEntryListId, kGroupManageId, 8, 15, 536, 165, "",
     kLbsNotify | kLbsUseTabStops | kLbsNoIntegralHeight | kLbsOwnerDrawFixed | kLbsHasStrings |
         kWsVScroll | kWsTabStop,
     kWsExClientEdge, kBlack},
    {"按钮1", ControlKind::PushButton, kButtonRepairId, kGroupManageId, 5, 183, 80, 32,
     texts::kButtonRepair, kWsTabStop, 0, kBlack},
    {"透明标签2", ControlKind::Label, kLabelNoteId, kGroupManageId, 90, 192, 288, 16,
     texts::kLabelNote, kSsLeft | kSsCenterImage, 0, kRed},
    {"按钮2", ControlKind::PushButton, kButtonBackupId, kGroupManageId, 379, 183, 80, 32,
     texts::kButtonBackup, kWsTabStop, 0, kBlack},
    {"按钮3", ControlKind::PushButton, kButtonRestoreId, kGroupManageId, 465, 183, 80, 32,
     texts::kButtonRestore, kWsTabStop, 0, kBlack},
};

// Set by CreateMainWindow only once the form exists, and cleared in OnDestroyed before
// OnWindowDestroyed runs.
WindowHandle mainWindow = nullptr;

// Runs a user action, unless it arrived while another operation is in its middle.
void RunUserAction(void (*action)()) {
    if (UserActionAllowed()) {
        action();
    }
}

// Nothing can refuse the close, once asked for; a request that arrives in the middle of another
// operation is dropped like any other user action.
void OnCloseRequested(WindowHandle window) {
    if (!UserActionAllowed()) {
        return;
    }
    // Asked before the window goes, so the window and its state still exist while the question is
    // up.
    AskBackupBeforeClose();
    DestroyWindow(window);
}

void OnCommand(WindowHandle window, WParam wParam) {
    int control = CommandControl(wParam);
    std::uint32_t code = CommandCode(wParam);
    // kIdCancel is turned into a close message so that it goes through OnCloseRequested, backup
    // question included, like any other close.
    if (control == static_cast<int>(kIdCancel)) {
        SendMessageA(window, kWmClose, 0, 0);
    } else if (control == kEntryListId && code == kLbnRightButtonUp) {
        RunUserAction(RefreshMenuList);
    } else if (control == kEntryListId && code == kLbnDblClk) {
        RunUserAction(DeleteMenuEntry);
    } else if (control == kLabelDropId && code == kStnDblClk) {
        RunUserAction(ChooseExecutable);
    } else if (control == kButtonRepairId && code == kBnClicked) {
        RunUserAction(RepairCascadeIcon);
    } else if (control == kButtonBackupId && code == kBnClicked) {
        RunUserAction(BackupShellKey);
    } else if (control == kButtonRestoreId && code == kBnClicked) {
        RunUserAction(RestoreShellKey);
    }
}

// Delete, F5 and Ctrl+Z anywhere in the window; Space only while the entry list has the focus,
// so that a focused button keeps it. Keys that arrive in the middle of another operation are
// used up and dropped like any other user action.
bool OnKey(WParam key, int focusedControl) {
    void (*action)() = nullptr;
    if (key == kVkDelete) {
        action = DeleteMenuEntry;
    } else if (key == kVkF5) {
        action = RefreshMenuList;
    } else if (key == (kVkZ | kKeyWithCtrl)) {
        action = UndoDeletion;
    } else if (key == kVkSpace && focusedControl == kEntryListId) {
        action = ToggleSelectedEntry;
    }
    // False lets the key go on to its usual handling; true, returned as 1, tells the sender the
    // key was used, even when RunUserAction then drops the action.
    if (action == nullptr) {
        return false;
    }
    RunUserAction(action);
    return true;
}

// An entry that is switched off is drawn in the grey of disabled text.
void OnDrawItem(LParam drawItem) {
    ItemToDraw item = DescribeItemToDraw(drawItem);
    if (item.controlId == kEntryListId) {
        // The disabled flag is read lazily through ListedEntryDisabled, at most once per item per
        // refresh.
        DrawListItem(drawItem, ListedEntryDisabled(item.index));
    }
}

void OnListTip(LParam lParam) {
    // lParam carries a ListTipRequest from the sender; only its text is filled in, and it stays
    // empty for an item that is no entry.
    auto* request = reinterpret_cast<ListTipRequest*>(lParam);
    request->text = EntryTipText(request->index);
}

void OnDestroyed() {
    // Cleared first so that MainState() and EntryList() already return null during
    // OnWindowDestroyed.
    mainWindow = nullptr;
    OnWindowDestroyed();
}

// The window's own procedure, which previousWindowProc comes to hold.
LResult VENTRIX_CALLBACK MainFormProc(WindowHandle window, MessageId message, WParam wParam,
                                      LParam lParam) {
    switch (message) {
        case kWmCommand:
            OnCommand(window, wParam);
            return 0;
        case kWmFormKey:
            return OnKey(wParam, static_cast<int>(lParam)) ? 1 : 0;
        case kWmDrawItem:
            OnDrawItem(lParam);
            // 1 tells the sender the item was drawn here.
            return 1;
        case kWmListTip:
            OnListTip(lParam);
            return 0;
        case kWmClose:
            OnCloseRequested(window);
            return 0;
        case kWmDestroy:
            OnDestroyed();
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// The rest of the "created" handler, once the process is known to be elevated.
void PrepareMainWindow(WindowHandle window) {
    // From here MainWindowProc sees every message first, and previousWindowProc keeps MainFormProc
    // for it to pass them on to.
    previousWindowProc = SubclassWindow(window, MainWindowProc);
    DragAcceptFiles(window, true);
    // Only when the low byte of the version is above 5 are the filters changed: they let these
    // drag-and-drop messages from less-privileged processes reach this elevated window.
    if ((GetVersion() & 0xFF) > 5) {
        ChangeWindowMessageFilter(kWmCopyGlobalData, kMsgFltAdd);
        ChangeWindowMessageFilter(kWmDropFiles, kMsgFltAdd);
    }
    AttachListTip(window, kEntryListId);
    // The first fill of the list needs the state attached in CreateMainWindow, where the level
    // counts are kept.
    RefreshMenuList();
}

}  // namespace

// The form's title, its size of 574 by 387, its style, an extended style of 0 and the controls;
// the count is taken from the array, so adding a row needs no other change.
const FormLayout kMainWindowLayout = {
    texts::kMainTitle,
    574,
    387,
    kWsCaption | kWsDlgFrame | kWsSysMenu | kWsMinimizeBox | kWsClipChildren,
    0,
    kMainControls,
    sizeof kMainControls / sizeof kMainControls[0],
};

void CreateMainWindow(void (*firstStep)()) {
    // On failure mainWindow stays null and nothing is shown.
    WindowHandle window = CreateCentredForm(kMainWindowLayout, nullptr, MainFormProc);
    if (window == nullptr) {
        return;
    }
    mainWindow = window;
    // The state is attached before anything else runs, since the handlers reach it through
    // MainState().
    SetFormState(window, std::make_shared<MainWindowState>());
    OnWindowCreated();
    WindowHandle list = EntryList();
    // The list's item height is raised by one above what the list reports, e.g. 16 becomes 17.
    LResult height = SendMessageA(list, kLbGetItemHeight, 0, 0);
    SendMessageA(list, kLbSetItemHeight, 0, height + 1);

    if (firstStep != nullptr) {
        // firstStep may relaunch and end this process; the subclassing, drop acceptance and first
        // listing come only after it.
        firstStep();
    }
    PrepareMainWindow(window);
    ShowForm(window);
}

WindowHandle MainWindow() {
    return mainWindow;
}

MainWindowState* MainState() {
    // The state is whatever SetFormState attached in CreateMainWindow.
    return mainWindow ? static_cast<MainWindowState*>(FormState(mainWindow)) : nullptr;
}

WindowHandle EntryList() {
    return mainWindow ? GetControl(mainWindow, kEntryListId) : nullptr;
}

LResult VENTRIX_CALLBACK MainWindowProc(WindowHandle window, MessageId message, WParam wParam,
                                        LParam lParam) {
    if (message == kWmDropFiles) {
        // The drop handle comes in wParam. A refused drop is released with DragFinish, and the
        // message goes on to previousWindowProc either way.
        auto drop = reinterpret_cast<DropHandle>(wParam);
        if (UserActionAllowed()) {
            HandleDroppedFiles(drop);
        } else {
            DragFinish(drop);
        }
    }
    return CallWindowProcA(previousWindowProc, window, message, wParam, lParam);
}
