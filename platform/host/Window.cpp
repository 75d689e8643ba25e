// The host stand-in of the window toolkit: windows kept in memory with their class, text,
// styles, places and procedures; list boxes that answer the list box messages; message
// boxes that answer as the test says; a message loop fed by the test.
#include <strings.h>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "platform/Window.h"
#include "platform/host/CodePage.h"
#include "platform/host/HostPlatform.h"
#include "platform/host/Resets.h"

namespace platform {
namespace host {
namespace {

constexpr std::uint32_t kWsChild = 0x40000000;
constexpr std::uint32_t kWsVisible = 0x10000000;

// One record per window handle. DestroyWindow marks a record dead instead of erasing it, so Find
// treats a destroyed handle as unknown, and no later window gets that handle until ResetWindows.
struct HostWindow {
    WindowInfo info;
    bool alive = true;
    // CreateForm stores the address of the caller's layout, not a copy, so the layout must outlive
    // the form.
    const FormLayout* form = nullptr;
    // List box items in display order, each with its text and the item data from kLbSetItemData (0
    // until set).
    std::vector<std::pair<std::string, LParam>> items;
    // kLbErr while nothing is selected. kLbResetContent and a kLbSetCurSel with an out-of-range
    // index both return it to kLbErr.
    LResult selection = kLbErr;
    LResult itemHeight = kDefaultItemHeight;
    bool checked = false;
    int focus = 0;                 // forms: the id of the control with the keyboard focus
    bool tip = false;              // list boxes: a tooltip is attached
    std::vector<DrawnItem> drawn;  // list boxes: the last paint
    // Released by DestroyWindow only after kWmDestroy has been delivered, so the form's procedure
    // can still reach it through FormState while it handles that message.
    std::shared_ptr<void> state;   // forms: SetFormState
};

// What kWmDrawItem's lParam points to here: the item, and where its drawing is recorded.
struct DrawRequest {
    // Built on PaintList's stack, so it is only valid while the kWmDrawItem it came with is being
    // handled.
    int controlId;
    int index;
    bool selected;
    WindowHandle list;
};

// Held in the queue until RunNext delivers it through SendMessageA. A message for a window
// destroyed in the meantime is dropped there.
struct Posted {
    WindowHandle window;
    MessageId message;
    WParam wParam;
    LParam lParam;
};

// All shared state of the toolkit. ResetWindows replaces it as a whole, including the hook,
// answers, steps and queue.
struct UiState {
    std::map<WindowHandle, HostWindow> windows;
    // Windows in creation order. TopLevelWindows and GetControl walk this rather than the map, so
    // their results follow creation order.
    std::vector<WindowHandle> order;
    // Each NewWindow takes this value and adds 4, so no handle is null and none repeats until a
    // reset starts the count again.
    std::uintptr_t nextHandle = 0x10000;
    int screenWidth = 1280;
    int screenHeight = 1024;
    std::deque<Posted> queue;
    bool quit = false;
    int quitCode = 0;
    // User actions the test scripts. RunNext runs one, at index nextStep, only when no posted
    // message is waiting.
    std::vector<std::function<void()>> steps;
    std::size_t nextStep = 0;
    std::vector<MessageBoxCall> messageBoxes;
    // Used front first by MessageBoxA. Once they run out, every message box answers kIdOk.
    std::deque<int> answers;
    std::function<void(const MessageBoxCall&)> messageBoxHook;
    std::vector<std::pair<MessageId, std::uint32_t>> filterCalls;
    bool filterAvailable = true;
    // Set by RunModalForm when its form was still open but nothing was left to run.
    bool modalStarved = false;
};

UiState& Ui() {
    static UiState state;
    return state;
}

// A pointer from here stays valid while other windows are added, since std::map does not move its
// elements. ResetWindows destroys them all, though, so callers look a window up again after
// sending a message.
HostWindow* Find(WindowHandle window) {
    auto found = Ui().windows.find(window);
    return found != Ui().windows.end() && found->second.alive ? &found->second : nullptr;
}

WindowHandle NewWindow(HostWindow window) {
    auto handle = reinterpret_cast<WindowHandle>(Ui().nextHandle);
    Ui().nextHandle += 4;
    Ui().windows[handle] = std::move(window);
    Ui().order.push_back(handle);
    return handle;
}

// Handles only the check messages. Everything else goes to DefWindowProcA, which destroys the
// control on kWmClose. Any kBmSetCheck wParam other than kBstChecked clears the check.
LResult VENTRIX_CALLBACK ControlProc(WindowHandle window, MessageId message, WParam wParam,
                                     LParam lParam) {
    HostWindow* control = Find(window);
    if (control != nullptr && message == kBmGetCheck) {
        return control->checked ? kBstChecked : kBstUnchecked;
    }
    if (control != nullptr && message == kBmSetCheck) {
        control->checked = wParam == kBstChecked;
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LResult VENTRIX_CALLBACK ListBoxProc(WindowHandle window, MessageId message, WParam wParam,
                                     LParam lParam) {
    HostWindow* list = Find(window);
    if (list == nullptr) {
        return 0;
    }
    auto& items = list->items;
    auto index = static_cast<LResult>(wParam);
    // Computed once for the messages that take an index in wParam. An index equal to the item
    // count is already out of range.
    bool valid = index >= 0 && index < static_cast<LResult>(items.size());
    switch (message) {
        case kLbResetContent:
            items.clear();
            list->selection = kLbErr;
            return 0;
        case kLbAddString: {
            // Counts the adds made while redrawing is on, as switched by kWmSetRedraw.
            if (list->info.redraw) {
                ++list->info.redrawnAdds;
            }
            std::string text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
            auto place = items.end();
            // In a sorted list the new text goes after every item that compares less than or equal
            // to it, ignoring case. Adding "banana" to "apple", "Banana" lands at index 2, after
            // the equal one, and 2 is returned.
            if ((list->info.style & kLbsSort) != 0) {
                place = items.begin();
                while (place != items.end() &&
                       strcasecmp(place->first.c_str(), text.c_str()) <= 0) {
                    ++place;
                }
            }
            auto added = items.insert(place, {text, 0});
            return added - items.begin();
        }
        case kLbSetItemData:
            if (!valid) {
                return kLbErr;
            }
            items[static_cast<std::size_t>(index)].second = lParam;
            return 0;
        case kLbGetItemData:
            return valid ? items[static_cast<std::size_t>(index)].second : kLbErr;
        case kLbGetCount:
            return static_cast<LResult>(items.size());
        case kLbGetCurSel:
            return list->selection;
        case kLbSetCurSel:
            list->selection = valid ? index : kLbErr;
            return valid ? index : kLbErr;
        case kLbGetTextLen:
            return valid ? static_cast<LResult>(items[static_cast<std::size_t>(index)].first.size())
                         : kLbErr;
        case kLbGetText: {
            if (!valid) {
                return kLbErr;
            }
            const std::string& text = items[static_cast<std::size_t>(index)].first;
            // The buffer at lParam must hold kLbGetTextLen plus one bytes, for the text and its
            // zero. The result is the length without the zero.
            std::memcpy(reinterpret_cast<char*>(lParam), text.c_str(), text.size() + 1);
            return static_cast<LResult>(text.size());
        }
        case kWmSetRedraw:
            list->info.redraw = wParam != 0;
            return 0;
        case kLbGetItemHeight:
            return list->itemHeight;
        case kLbSetItemHeight:
            list->itemHeight = lParam;
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

struct ControlClass {
    const char* name;
    std::uint32_t style;
    WindowProc procedure;
};

// Radio buttons get 0x9 in the low four style bits, which is what Click tests to treat a button as
// an automatic radio button. Kinds not listed become STATIC controls.
ControlClass ClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::GroupBox:
            return {"BUTTON", 0x7, ControlProc};
        case ControlKind::Label:
            return {"STATIC", 0, ControlProc};
        case ControlKind::ListBox:
            return {"LISTBOX", 0, ListBoxProc};
        case ControlKind::PushButton:
            return {"BUTTON", 0, ControlProc};
        case ControlKind::RadioButton:
            return {"BUTTON", 0x9, ControlProc};
        case ControlKind::EditBox:
            return {"EDIT", 0x80, ControlProc};
    }
    return {"STATIC", 0, ControlProc};
}

// Delivers what a control reports to its form when the user acts on it; a disabled form
// (one with a modal form over it) takes no input. The control gets the keyboard focus.
void Report(WindowHandle form, int controlId, std::uint32_t code) {
    HostWindow* window = Find(form);
    WindowHandle control = GetControl(form, controlId);
    if (window == nullptr || control == nullptr || !window->info.enabled) {
        return;
    }
    // Set before the command is sent, so a key pressed afterwards carries this control's id.
    window->focus = controlId;
    SendMessageA(form, kWmCommand, MakeCommand(controlId, code), reinterpret_cast<LParam>(control));
}

// What a message loop does next: deliver the oldest posted message, or else let the user take
// the next step. False when there is neither.
bool RunNext() {
    UiState& ui = Ui();
    // Posted messages go before steps, so anything a step posts is delivered before the next step
    // runs.
    if (!ui.queue.empty()) {
        Posted posted = ui.queue.front();
        ui.queue.pop_front();
        SendMessageA(posted.window, posted.message, posted.wParam, posted.lParam);
        return true;
    }
    if (ui.nextStep < ui.steps.size()) {
        ui.steps[ui.nextStep++]();
        return true;
    }
    return false;
}

}  // namespace

void ResetWindows() {
    // The window map and handle counter start over too, so a handle from before the reset may
    // later name a different window.
    Ui() = UiState();
}

std::vector<WindowHandle> TopLevelWindows() {
    std::vector<WindowHandle> windows;
    for (WindowHandle handle : Ui().order) {
        HostWindow* window = Find(handle);
        // Forms created with an owner still count as top level, since owner and parent are kept
        // apart.
        if (window != nullptr && window->info.parent == nullptr) {
            windows.push_back(handle);
        }
    }
    return windows;
}

std::optional<WindowInfo> Describe(WindowHandle window) {
    HostWindow* found = Find(window);
    return found != nullptr ? std::optional<WindowInfo>(found->info) : std::nullopt;
}

std::vector<std::pair<std::string, LParam>> ListItems(WindowHandle list) {
    HostWindow* found = Find(list);
    return found != nullptr ? found->items : std::vector<std::pair<std::string, LParam>>();
}

void SetScreenSize(int width, int height) {
    Ui().screenWidth = width;
    Ui().screenHeight = height;
}

void Click(WindowHandle form, int controlId) {
    HostWindow* window = Find(form);
    HostWindow* control = Find(GetControl(form, controlId));
    // The enabled test comes first, so a click on a disabled form changes no check state either.
    if (window == nullptr || control == nullptr || !window->info.enabled) {
        return;
    }
    // An automatic radio button checks itself and clears the others of its form.
    if (control->info.className == "BUTTON" && (control->info.style & 0xF) == 0x9) {
        // Every automatic radio button of the form is cleared, regardless of grouping, and then
        // the clicked one is checked.
        for (auto& [handle, other] : Ui().windows) {
            if (other.alive && other.info.parent == form && other.info.className == "BUTTON" &&
                (other.info.style & 0xF) == 0x9) {
                other.checked = false;
            }
        }
        control->checked = true;
    }
    Report(form, controlId, kBnClicked);
}

void TypeText(WindowHandle form, int controlId, const std::string& text) {
    // Only the text changes: the form gets no notification, and this works even while the form is
    // disabled.
    if (HostWindow* control = Find(GetControl(form, controlId))) {
        control->info.text = text;
    }
}

void SelectItem(WindowHandle form, int controlId, int index) {
    WindowHandle list = GetControl(form, controlId);
    // The selection changes even on a disabled form, and an out-of-range index clears it. Report
    // then sends kLbnSelChange only when the form is enabled.
    SendMessageA(list, kLbSetCurSel, static_cast<WParam>(index), 0);
    Report(form, controlId, kLbnSelChange);
}

bool IsChecked(WindowHandle form, int controlId) {
    HostWindow* control = Find(GetControl(form, controlId));
    return control != nullptr && control->checked;
}

bool ModalStarved() {
    return Ui().modalStarved;
}

void DoubleClick(WindowHandle form, int controlId) {
    WindowHandle control = GetControl(form, controlId);
    std::optional<WindowInfo> info = Describe(control);
    if (!info) {
        return;
    }
    // Only a list box with kLbsNotify or a label with kSsNotify reports a double click. Other
    // controls ignore it.
    if (info->className == "LISTBOX" && (info->style & kLbsNotify) != 0) {
        Report(form, controlId, kLbnDblClk);
    } else if (info->className == "STATIC" && (info->style & kSsNotify) != 0) {
        Report(form, controlId, kStnDblClk);
    }
}

void RightButtonUp(WindowHandle form, int controlId) {
    Report(form, controlId, kLbnRightButtonUp);
}

void PressEscape(WindowHandle form) {
    HostWindow* window = Find(form);
    if (window != nullptr && window->info.enabled) {
        // Sent as the cancel button's click, but with a zero lParam in place of a control handle,
        // and without moving the focus.
        SendMessageA(form, kWmCommand, MakeCommand(static_cast<int>(kIdCancel), kBnClicked), 0);
    }
}

void PressCloseBox(WindowHandle form) {
    HostWindow* window = Find(form);
    if (window != nullptr && window->info.enabled) {
        // Whether this closes the form depends on its procedure. Only DefWindowProcA destroys on
        // kWmClose.
        SendMessageA(form, kWmClose, 0, 0);
    }
}

void SetUserSteps(std::vector<std::function<void()>> steps) {
    Ui().steps = std::move(steps);
    Ui().nextStep = 0;
}

void PostMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    Ui().queue.push_back(Posted{window, message, wParam, lParam});
}

std::vector<MessageBoxCall> MessageBoxes() {
    return Ui().messageBoxes;
}

void AnswerMessageBoxes(std::vector<int> answers) {
    // Replaces any answers not yet used.
    Ui().answers.assign(answers.begin(), answers.end());
}

void SetMessageBoxHook(std::function<void(const MessageBoxCall&)> hook) {
    Ui().messageBoxHook = std::move(hook);
}

std::vector<std::pair<MessageId, std::uint32_t>> MessageFilterCalls() {
    return Ui().filterCalls;
}

void SetMessageFilterAvailable(bool available) {
    Ui().filterAvailable = available;
}

void FocusControl(WindowHandle form, int controlId) {
    if (HostWindow* window = Find(form)) {
        window->focus = controlId;
    }
}

void PressKey(WindowHandle form, WParam key, bool ctrl) {
    HostWindow* window = Find(form);
    if (window != nullptr && window->info.enabled) {
        // The lParam is the id of the control with the focus, 0 if no control has taken it yet.
        SendMessageA(form, kWmFormKey, key | (ctrl ? kKeyWithCtrl : 0), window->focus);
    }
}

void PaintList(WindowHandle form, int controlId) {
    WindowHandle list = GetControl(form, controlId);
    HostWindow* found = Find(list);
    if (found == nullptr) {
        return;
    }
    // Every item starts out as a default DrawnItem, so an item the form's procedure does not draw
    // keeps the default.
    found->drawn.assign(found->items.size(), DrawnItem{});
    // Read once, so a selection change made while painting does not affect this paint.
    LResult selection = found->selection;
    for (std::size_t i = 0; i < found->items.size(); ++i) {
        DrawRequest request{controlId, static_cast<int>(i), static_cast<LResult>(i) == selection,
                            list};
        SendMessageA(form, kWmDrawItem, static_cast<WParam>(controlId),
                     reinterpret_cast<LParam>(&request));
        // The form's procedure may destroy the list or reset all state while drawing. The list is
        // looked up again, and painting stops if it is gone or its record has fewer drawn entries
        // than this index.
        found = Find(list);
        if (found == nullptr || found->drawn.size() <= i) {
            return;
        }
    }
}

std::vector<DrawnItem> DrawnItems(WindowHandle form, int controlId) {
    HostWindow* found = Find(GetControl(form, controlId));
    return found != nullptr ? found->drawn : std::vector<DrawnItem>();
}

std::optional<std::string> HoverItem(WindowHandle form, int controlId, int index) {
    HostWindow* list = Find(GetControl(form, controlId));
    if (list == nullptr || !list->tip) {
        return std::nullopt;
    }
    ListTipRequest request{index, {}};
    SendMessageA(form, kWmListTip, static_cast<WParam>(controlId),
                 reinterpret_cast<LParam>(&request));
    // An attached tip still shows nothing when the form leaves the text empty.
    if (request.text.empty()) {
        return std::nullopt;
    }
    return request.text;
}

}  // namespace host

using host::HostWindow;
using host::Ui;

WindowHandle CreateForm(const FormLayout& form, int left, int top, WindowHandle owner,
                        WindowProc procedure) {
    HostWindow window;
    window.info.className = "VentrixForm";
    window.info.text = form.title;
    window.info.style = form.style;
    window.info.exStyle = form.exStyle;
    window.info.left = left;
    window.info.top = top;
    window.info.width = form.width;
    window.info.height = form.height;
    window.info.owner = owner;
    window.info.defaultGuiFont = true;
    window.info.procedure = procedure;
    window.form = &form;
    // The form is added before its controls, so in creation order each form comes ahead of them.
    WindowHandle handle = host::NewWindow(window);
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        const ControlLayout& control = form.controls[i];
        host::ControlClass controlClass = host::ClassOf(control.kind);
        ClientRect place = PlaceInClient(form, control);
        HostWindow child;
        child.info.className = controlClass.name;
        child.info.text = control.text;
        // Each control gets kWsChild, kWsVisible and its class's bits on top of the style from its
        // layout.
        child.info.style = host::kWsChild | host::kWsVisible | controlClass.style | control.style;
        child.info.exStyle = control.exStyle;
        child.info.left = place.left;
        child.info.top = place.top;
        child.info.width = place.width;
        child.info.height = place.height;
        child.info.id = control.id;
        child.info.parent = handle;
        child.info.visible = true;
        child.info.defaultGuiFont = true;
        child.info.textColour = control.textColour;
        child.info.procedure = controlClass.procedure;
        host::NewWindow(child);
    }
    return handle;
}

WindowHandle GetControl(WindowHandle form, int id) {
    // Returns the earliest created live control with that id. With none it returns null, which
    // Find and SendMessageA treat as no window, since no handle is null.
    for (WindowHandle handle : Ui().order) {
        HostWindow* window = host::Find(handle);
        if (window != nullptr && window->info.parent == form && window->info.id == id) {
            return handle;
        }
    }
    return nullptr;
}

void ShowForm(WindowHandle form) {
    HostWindow* window = host::Find(form);
    if (window == nullptr) {
        return;
    }
    // Disabling the owner is what keeps the user's clicks and keys off it. DestroyWindow enables
    // it again.
    if (HostWindow* owner = host::Find(window->info.owner)) {
        owner->info.enabled = false;
    }
    window->info.visible = true;
}

void RunModalForm(WindowHandle form) {
    ShowForm(form);
    while (IsWindow(form)) {
        // When nothing is left to run, the form is asked to close. If its procedure ignores the
        // close, it is destroyed directly, so the loop always ends.
        if (!host::RunNext()) {
            Ui().modalStarved = true;
            SendMessageA(form, kWmClose, 0, 0);
            if (IsWindow(form)) {
                DestroyWindow(form);
            }
        }
    }
}

void InvalidateWindow(WindowHandle window) {
    if (HostWindow* found = host::Find(window)) {
        ++found->info.invalidations;
    }
}

bool SetWindowTextA(WindowHandle window, const char* text) {
    HostWindow* found = host::Find(window);
    if (found == nullptr) {
        return false;
    }
    found->info.text = text != nullptr ? text : "";
    return true;
}

int GetWindowTextA(WindowHandle window, char* buffer, int size) {
    HostWindow* found = host::Find(window);
    // A size of zero or less writes nothing to the buffer.
    if (found == nullptr || size <= 0) {
        return 0;
    }
    return static_cast<int>(
        host::CopyCut(found->info.text, buffer, static_cast<std::size_t>(size)));
}

int GetWindowTextLengthA(WindowHandle window) {
    HostWindow* found = host::Find(window);
    return found != nullptr ? static_cast<int>(found->info.text.size()) : 0;
}

bool DestroyWindow(WindowHandle window) {
    HostWindow* found = host::Find(window);
    if (found == nullptr) {
        return false;
    }
    // Sent while the window and its controls are still alive, so the procedure can still use them.
    // Controls get no kWmDestroy of their own.
    SendMessageA(window, kWmDestroy, 0, 0);
    if (HostWindow* destroyed = host::Find(window)) {
        destroyed->state.reset();
    }
    // Only direct children are marked dead. Forms this one owns stay open.
    for (auto& [handle, child] : Ui().windows) {
        if (child.info.parent == window) {
            child.alive = false;
        }
    }
    // Looked up again because the procedure may already have destroyed the window during
    // kWmDestroy. The result is true either way.
    found = host::Find(window);
    if (found != nullptr) {
        if (HostWindow* owner = host::Find(found->info.owner)) {
            owner->info.enabled = true;
        }
        found->alive = false;
    }
    return true;
}

bool IsWindow(WindowHandle window) {
    return host::Find(window) != nullptr;
}

LResult SendMessageA(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    HostWindow* found = host::Find(window);
    if (found == nullptr) {
        return 0;
    }
    // Delivery is a direct, synchronous call. A message to an unknown or dead window returns 0.
    return found->info.procedure(window, message, wParam, lParam);
}

LResult DefWindowProcA(WindowHandle window, MessageId message, WParam, LParam) {
    // kWmClose is the only message with a default action here. Every other message just returns 0.
    if (message == kWmClose) {
        DestroyWindow(window);
    }
    return 0;
}

// The previous procedure is returned so the new one can pass messages on through CallWindowProcA.
WindowProc SubclassWindow(WindowHandle window, WindowProc procedure) {
    HostWindow* found = host::Find(window);
    if (found == nullptr) {
        return nullptr;
    }
    WindowProc previous = found->info.procedure;
    found->info.procedure = procedure;
    return previous;
}

LResult CallWindowProcA(WindowProc procedure, WindowHandle window, MessageId message, WParam wParam,
                        LParam lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

void DragAcceptFiles(WindowHandle window, bool accept) {
    if (HostWindow* found = host::Find(window)) {
        found->info.acceptsFiles = accept;
    }
}

bool ChangeWindowMessageFilter(MessageId message, std::uint32_t flag) {
    // When the filter is unavailable, the call fails and records nothing.
    if (!Ui().filterAvailable) {
        return false;
    }
    Ui().filterCalls.emplace_back(message, flag);
    return true;
}

std::uint32_t GetSysColor(int index) {
    switch (index) {
        case kColorHighlight:
            return host::kHighlightColour;
        case kColorHighlightText:
            return host::kHighlightTextColour;
        case kColorGrayText:
            return host::kGrayTextColour;
        default:
            return 0;
    }
}

ItemToDraw DescribeItemToDraw(LParam drawItem) {
    // The lParam must be the one PaintList sent with kWmDrawItem.
    const auto* request = reinterpret_cast<const host::DrawRequest*>(drawItem);
    return {request->controlId, request->index};
}

void DrawListItem(LParam drawItem, bool grey) {
    const auto* request = reinterpret_cast<const host::DrawRequest*>(drawItem);
    HostWindow* list = host::Find(request->list);
    if (list == nullptr || request->index < 0 ||
        static_cast<std::size_t>(request->index) >= list->drawn.size()) {
        return;
    }
    host::DrawnItem& drawn = list->drawn[static_cast<std::size_t>(request->index)];
    drawn.text = list->items[static_cast<std::size_t>(request->index)].first;
    drawn.selected = request->selected;
    // Selection wins over grey. Unselected items get a white background and black text unless
    // grey.
    drawn.background = request->selected ? GetSysColor(kColorHighlight) : 0xFFFFFF;
    drawn.textColour = request->selected ? GetSysColor(kColorHighlightText)
                       : grey            ? GetSysColor(kColorGrayText)
                                         : 0x000000;
}

bool AttachListTip(WindowHandle form, int listId) {
    HostWindow* list = host::Find(GetControl(form, listId));
    if (list == nullptr) {
        return false;
    }
    list->tip = true;
    return true;
}

void SetFormState(WindowHandle form, std::shared_ptr<void> state) {
    if (HostWindow* found = host::Find(form)) {
        // The form holds its own share of the state until DestroyWindow releases it.
        found->state = std::move(state);
    }
}

void* FormState(WindowHandle form) {
    HostWindow* found = host::Find(form);
    return found != nullptr ? found->state.get() : nullptr;
}

int GetSystemMetrics(int index) {
    // Any other index returns 0.
    return index == kSmCxScreen ? Ui().screenWidth : index == kSmCyScreen ? Ui().screenHeight : 0;
}

int MessageBoxA(WindowHandle owner, const char* text, const char* caption, std::uint32_t flags) {
    host::MessageBoxCall call{owner, text != nullptr ? text : "", caption != nullptr ? caption : "",
                              flags};
    // The call is recorded before the hook runs, and the hook runs before the answer is taken, so
    // it can still change the queued answers.
    Ui().messageBoxes.push_back(call);
    if (Ui().messageBoxHook) {
        Ui().messageBoxHook(call);
    }
    if (Ui().answers.empty()) {
        return kIdOk;
    }
    int answer = Ui().answers.front();
    Ui().answers.pop_front();
    return answer;
}

void PostQuitMessage(int exitCode) {
    // The quit takes effect only when RunMessageLoop next checks. Messages still queued stay in
    // the queue.
    Ui().quit = true;
    Ui().quitCode = exitCode;
}

int RunMessageLoop() {
    host::UiState& ui = Ui();
    for (;;) {
        if (ui.quit) {
            // Clearing the flag lets a later RunMessageLoop run again instead of returning at
            // once.
            ui.quit = false;
            return ui.quitCode;
        }
        if (!host::RunNext()) {
            // With neither posted messages nor steps left, the loop returns kLoopStarved instead
            // of waiting.
            return host::kLoopStarved;
        }
    }
}

}  // namespace platform
