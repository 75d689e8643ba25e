/*
 * Keeps three counters that the window code shares: open windows, nested modal waits, and whether
 * the message loop has begun. Destroying the last counted window after
 * RunMessageLoopWhileWindowsOpen has started posts the quit message, which ends that loop. Each
 * message box holds a ModalWait for as long as it is shown.
 */
#include "ui/UserInterface.h"

#include "common/Texts.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace {

int modalDepth = 0;
int openWindows = 0;
bool loopStarted = false;

int Show(const std::string& text, std::uint32_t flags) {
    // A system-modal request is left as it is, and any other box is made task-modal.
    if ((flags & platform::kMbSystemModal) == 0) {
        flags |= platform::kMbTaskModal;
    }
    ModalWait wait;
    return platform::MessageBoxA(nullptr, text.c_str(), texts::kMessageCaption, flags);
}

}  // namespace

platform::WindowHandle CreateCentredForm(const platform::FormLayout& form,
                                         platform::WindowHandle owner,
                                         platform::WindowProc procedure) {
    // For example, a 400-wide form on a 1920-wide screen gets left (1920 - 400) / 2 = 760.
    int left = (platform::GetSystemMetrics(platform::kSmCxScreen) - form.width) / 2;
    int top = (platform::GetSystemMetrics(platform::kSmCyScreen) - form.height) / 2;
    return platform::CreateForm(form, left, top, owner, procedure);
}

void OnWindowCreated() {
    ++openWindows;
}

void OnWindowDestroyed() {
    // The count stays at zero or above even when a destroy arrives with no matching create.
    if (openWindows > 0) {
        --openWindows;
    }
    // Windows destroyed before the loop has started post no quit.
    if (openWindows == 0 && loopStarted) {
        platform::PostQuitMessage(0);
    }
}

void ResetWindowCount() {
    openWindows = 0;
    loopStarted = false;
}

int RunMessageLoopWhileWindowsOpen() {
    if (openWindows == 0) {
        return 0;
    }
    loopStarted = true;
    return platform::RunMessageLoop();
}

void ShowInformation(const std::string& text) {
    Show(text, platform::kMbIconInformation);
}

void ShowError(const std::string& text) {
    Show(text, platform::kMbIconHand);
}

bool AskOkCancel(const std::string& text) {
    return Show(text, platform::kMbOkCancel | platform::kMbIconQuestion) == platform::kIdOk;
}

ModalWait::ModalWait() {
    ++modalDepth;
}

ModalWait::~ModalWait() {
    --modalDepth;
}

int ModalDepth() {
    return modalDepth;
}

bool UserActionAllowed(int depth) {
    // For example, a modal window opened at depth 1 passes its actions, but a message box over it
    // raises the depth to 2, and its actions are then dropped.
    return !platform::InWaitingDispatch() && modalDepth <= depth;
}
