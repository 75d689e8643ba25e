// What both windows share: the message boxes of the system and the rule for user actions.
#pragma once

#include <string>

#include "platform/Window.h"

// Makes the form, hidden, centred on the screen: left = (screen width - form width) / 2, and
// top likewise.
platform::WindowHandle CreateCentredForm(const platform::FormLayout& form,
                                         platform::WindowHandle owner,
                                         platform::WindowProc procedure);

// The program's windows are counted: when the last one goes while the message loop runs, the
// loop is asked to end.
void OnWindowCreated();
void OnWindowDestroyed();
// Forgets every window counted, for a fresh start of the program.
void ResetWindowCount();
// Runs the message loop until WM_QUIT when a window is open, and gives the quit message's code;
// 0 at once when none is.
int RunMessageLoopWhileWindowsOpen();

// Message boxes without an owner, captioned "信息：", task-modal.
void ShowInformation(const std::string& text);
void ShowError(const std::string& text);
// A question with OK and Cancel; only OK counts as yes.
bool AskOkCancel(const std::string& text);

// Held while a modal window, a message box, the file dialog or a run of the registry editor is
// in progress. Each runs a message loop of its own (or lets waiting messages run), through
// which user actions on the windows beneath it still arrive: those are dropped.
class ModalWait {
  public:
    ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;
    ~ModalWait();
};

// How many modal waits are in progress, one inside another.
int ModalDepth();

// False while another operation lets waiting messages run (a long listing or deletion), or
// while more than `depth` modal waits are in progress: a user action that arrives then is
// dropped instead of running in the middle of it. The main window's actions pass depth 0; a
// modal window's own actions pass the depth it was opened at.
bool UserActionAllowed(int depth = 0);
