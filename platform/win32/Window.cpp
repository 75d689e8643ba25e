// The window seam over user32 and gdi32.
#include "platform/Window.h"

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/ControlClass.h"
#include "platform/win32/Dispatch.h"
#include "platform/win32/FormData.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Wide.h"

namespace platform {

namespace win32 {
int formDataAlive = 0;
}  // namespace win32

namespace {

constexpr char kFormClass[] = "VentrixForm";

HWND ToHwnd(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}
WindowHandle FromHwnd(HWND window) {
    return reinterpret_cast<WindowHandle>(window);
}

// What a form window keeps: its layout and the system's procedure for it. The count of those
// alive lets a test see that each is freed exactly once.
struct FormData {
    FormData(const FormLayout* layout, WindowProc procedure, HWND owner)
        : layout(layout), procedure(procedure), owner(owner) {
        ++win32::formDataAlive;
    }
    FormData(const FormData&) = delete;
    FormData& operator=(const FormData&) = delete;
    ~FormData() { --win32::formDataAlive; }

    const FormLayout* layout;
    WindowProc procedure;
    HWND owner;
    std::shared_ptr<void> state;  // SetFormState
    HWND tip = nullptr;           // the tooltip over a list box, which the window owns
    int tipItem = -1;             // the list item the tooltip last spoke of
    std::string tipText;          // its text, kept while the tooltip shows it
    win32::WideText tipWideText;  // the same in UTF-16, for a tooltip that asks in that form
};

FormData* DataOf(HWND form) {
    return reinterpret_cast<FormData*>(::GetWindowLongPtrA(form, GWLP_USERDATA));
}

bool IsForm(HWND window) {
    char name[sizeof kFormClass + 1] = {};
    return ::GetClassNameA(window, name, sizeof name) > 0 && std::string(name) == kFormClass;
}

// The list item under the mouse, or -1.
int ItemUnderMouse(HWND list) {
    POINT point;
    if (!::GetCursorPos(&point) || !::ScreenToClient(list, &point)) {
        return -1;
    }
    LRESULT hit = ::SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
    return HIWORD(hit) != 0 ? -1 : static_cast<int>(LOWORD(hit));
}

const ControlLayout* FindControl(const FormLayout& layout, int id) {
    for (std::size_t i = 0; i < layout.controlCount; ++i) {
        if (layout.controls[i].id == id) {
            return &layout.controls[i];
        }
    }
    return nullptr;
}

// Controls of a form are subclassed: a list box tells the form when the right button is
// released over it; a group box paints its own inside, which the form, clipping its children,
// leaves alone. Every control of a class shares that class's procedure, which is kept here
// rather than in a window property: a property lookup is a round trip to the window server
// under Wine, and a list box gets two messages for every item the list is filled with.
WNDPROC listBoxClassProc = nullptr;
WNDPROC groupBoxClassProc = nullptr;

// A tooltip over the list speaks of one item; once the mouse is over another, it is hidden, to
// ask for that item's text when it shows again.
void FollowMouse(HWND list) {
    FormData* data = DataOf(::GetParent(list));
    if (data == nullptr || data->tip == nullptr) {
        return;
    }
    int item = ItemUnderMouse(list);
    if (item != data->tipItem) {
        data->tipItem = item;
        ::SendMessageA(data->tip, TTM_POP, 0, 0);
    }
}

// Hands a mouse message over the list to its tooltip, which shows and hides itself by them. The
// tooltip is not left to subclass the list itself: its subclassing keeps its data in window
// properties, each a round trip to the server under Wine, and a list box gets two messages for
// every item it is filled with.
void RelayToTip(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message < WM_MOUSEFIRST || message > WM_MOUSELAST) && message != WM_MOUSELEAVE) {
        return;
    }
    FormData* data = DataOf(::GetParent(list));
    if (data == nullptr || data->tip == nullptr) {
        return;
    }
    MSG relayed = {list, message, wParam, lParam, ::GetMessageTime(), {}};
    DWORD position = ::GetMessagePos();
    relayed.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ::SendMessageA(data->tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

LRESULT CALLBACK ListBoxProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEMOVE) {
        FollowMouse(list);
    }
    RelayToTip(list, message, wParam, lParam);
    LRESULT result = ::CallWindowProcA(listBoxClassProc, list, message, wParam, lParam);
    if (message == WM_RBUTTONUP) {
        ::SendMessageA(::GetParent(list), WM_COMMAND,
                       MakeCommand(::GetDlgCtrlID(list), kLbnRightButtonUp),
                       reinterpret_cast<LPARAM>(list));
    }
    return result;
}

LRESULT CALLBACK GroupBoxProc(HWND group, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        RECT inside;
        ::GetClientRect(group, &inside);
        ::FillRect(reinterpret_cast<HDC>(wParam), &inside, ::GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    return ::CallWindowProcA(groupBoxClassProc, group, message, wParam, lParam);
}

// The tooltip asks for its text: the form's procedure gives it for the item under the mouse.
// The text stays with the form until the next question.
void AnswerTip(HWND form, FormData& data, NMHDR* header) {
    HWND list = reinterpret_cast<HWND>(header->idFrom);
    ListTipRequest request{ItemUnderMouse(list), {}};
    data.tipItem = request.index;
    if (request.index >= 0) {
        data.procedure(FromHwnd(form), kWmListTip, static_cast<WParam>(::GetDlgCtrlID(list)),
                       reinterpret_cast<LParam>(&request));
    }
    data.tipText = request.text;
    if (header->code == TTN_GETDISPINFOA) {
        reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = &data.tipText[0];
        return;
    }
    data.tipWideText = win32::ToWide(data.tipText, CP_ACP);
    data.tipWideText.push_back(L'\0');
    reinterpret_cast<NMTTDISPINFOW*>(header)->lpszText = data.tipWideText.data();
}

// An owner-drawn list box measures its items by the font it was made with, not by the one it
// is given afterwards; it is told the height a plain list box takes from its font.
void MeasureItemsByFont(HWND list, HGDIOBJ font) {
    HDC dc = ::GetDC(list);
    if (dc == nullptr) {
        return;
    }
    HGDIOBJ previous = ::SelectObject(dc, font);
    TEXTMETRICA metrics = {};
    BOOL measured = ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, previous);
    ::ReleaseDC(list, dc);
    if (measured) {
        ::SendMessageA(list, LB_SETITEMHEIGHT, 0, metrics.tmHeight);
    }
}

void Subclass(HWND control, WNDPROC procedure, WNDPROC& classProcedure) {
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    if (previous != procedure) {
        classProcedure = previous;
    }
}

// A form owned by another is modal over it. Its owner is enabled again before the form goes,
// as a dialog box does: the system passes activation on while the form is destroyed, and skips
// an owner that is still disabled then, leaving it behind other programs' windows.
bool DestroyForm(HWND window) {
    HWND owner = ::GetWindow(window, GW_OWNER);
    if (owner != nullptr) {
        ::EnableWindow(owner, TRUE);
    }
    return ::DestroyWindow(window) != FALSE;
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The window takes the data over from CreateForm; from now on WM_NCDESTROY frees it,
        // also when the creation fails after this point.
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* data = static_cast<std::unique_ptr<FormData>*>(create->lpCreateParams);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data->release()));
    }
    FormData* data = DataOf(window);
    if (data == nullptr) {
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
    if (message == WM_CTLCOLORSTATIC) {
        const ControlLayout* control =
            FindControl(*data->layout, ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        if (control != nullptr && control->kind == ControlKind::Label) {
            // A label draws its text over whatever lies beneath it (a group box's caption
            // included), with no background of its own.
            HDC dc = reinterpret_cast<HDC>(wParam);
            ::SetTextColor(dc, control->textColour);
            ::SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
        }
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header->hwndFrom == data->tip &&
            (header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW)) {
            AnswerTip(window, *data, header);
            return 0;
        }
    }
    if (message == WM_DESTROY && data->owner != nullptr) {
        ::EnableWindow(data->owner, TRUE);
    }
    LRESULT result = data->procedure(FromHwnd(window), message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete data;
    }
    return result;
}

void RegisterFormClass() {
    static bool registered = false;
    if (registered) {
        return;
    }
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hIcon = ::LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(1));
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormClass;
    registered = ::RegisterClassExA(&windowClass) != 0;
}

}  // namespace

bool win32::OfferKeyToForm(HWND form, const MSG& message) {
    if (message.message != WM_KEYDOWN || !IsForm(form)) {
        return false;
    }
    HWND focus = ::GetFocus();
    int focused = focus != nullptr && ::GetParent(focus) == form ? ::GetDlgCtrlID(focus) : 0;
    WParam key = message.wParam | (::GetKeyState(VK_CONTROL) < 0 ? kKeyWithCtrl : 0);
    return ::SendMessageA(form, kWmFormKey, key, focused) != 0;
}

WindowHandle CreateForm(const FormLayout& form, int left, int top, WindowHandle owner,
                        WindowProc procedure) {
    RegisterFormClass();
    auto data = std::make_unique<FormData>(&form, procedure, ToHwnd(owner));
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    HWND window =
        ::CreateWindowExA(form.exStyle, kFormClass, form.title, form.style, left, top, form.width,
                          form.height, ToHwnd(owner), nullptr, instance, &data);
    if (window == nullptr) {
        return nullptr;
    }
    HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (std::size_t i = 0; i < form.controlCount; ++i) {
        const ControlLayout& control = form.controls[i];
        win32::ControlClass controlClass = win32::ClassOf(control.kind);
        ClientRect place = PlaceInClient(form, control);
        HWND child = ::CreateWindowExA(
            control.exStyle | controlClass.exStyle, controlClass.name, control.text,
            WS_CHILD | WS_VISIBLE | controlClass.style | control.style, place.left, place.top,
            place.width, place.height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        if (child == nullptr) {
            continue;
        }
        ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (control.kind == ControlKind::ListBox) {
            if ((control.style & kLbsOwnerDrawFixed) != 0) {
                MeasureItemsByFont(child, font);
            }
            Subclass(child, ListBoxProc, listBoxClassProc);
        } else if (control.kind == ControlKind::GroupBox) {
            Subclass(child, GroupBoxProc, groupBoxClassProc);
        }
    }
    return FromHwnd(window);
}

WindowHandle GetControl(WindowHandle form, int id) {
    return FromHwnd(::GetDlgItem(ToHwnd(form), id));
}

void ShowForm(WindowHandle form) {
    HWND window = ToHwnd(form);
    HWND owner = ::GetWindow(window, GW_OWNER);
    if (owner != nullptr) {
        ::EnableWindow(owner, FALSE);
    }
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
}

void RunModalForm(WindowHandle form) {
    HWND window = ToHwnd(form);
    ShowForm(form);
    MSG message = {};
    while (::IsWindow(window)) {
        BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) {
                // The quit message belongs to the outer loop.
                ::PostQuitMessage(static_cast<int>(message.wParam));
            }
            break;
        }
        win32::Dispatch(message);
    }
}

void InvalidateWindow(WindowHandle window) {
    ::InvalidateRect(ToHwnd(window), nullptr, TRUE);
}

bool SetWindowTextA(WindowHandle window, const char* text) {
    return ::SetWindowTextA(ToHwnd(window), text) != FALSE;
}

int GetWindowTextA(WindowHandle window, char* buffer, int size) {
    return ::GetWindowTextA(ToHwnd(window), buffer, size);
}

int GetWindowTextLengthA(WindowHandle window) {
    return ::GetWindowTextLengthA(ToHwnd(window));
}

bool DestroyWindow(WindowHandle window) {
    return DestroyForm(ToHwnd(window));
}

bool IsWindow(WindowHandle window) {
    return ::IsWindow(ToHwnd(window)) != FALSE;
}

LResult SendMessageA(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    return ::SendMessageA(ToHwnd(window), message, wParam, lParam);
}

LResult DefWindowProcA(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
    if (message == WM_CLOSE) {
        DestroyForm(ToHwnd(window));
        return 0;
    }
    return ::DefWindowProcA(ToHwnd(window), message, wParam, lParam);
}

WindowProc SubclassWindow(WindowHandle window, WindowProc procedure) {
    return reinterpret_cast<WindowProc>(
        ::SetWindowLongPtrA(ToHwnd(window), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

LResult CallWindowProcA(WindowProc procedure, WindowHandle window, MessageId message, WParam wParam,
                        LParam lParam) {
    return ::CallWindowProcA(reinterpret_cast<WNDPROC>(procedure), ToHwnd(window), message, wParam,
                             lParam);
}

void DragAcceptFiles(WindowHandle window, bool accept) {
    ::DragAcceptFiles(ToHwnd(window), accept ? TRUE : FALSE);
}

bool ChangeWindowMessageFilter(MessageId message, std::uint32_t flag) {
    using Filter = BOOL(WINAPI*)(UINT, DWORD);
    HMODULE user32 = ::GetModuleHandleA("user32.dll");
    auto filter = user32 != nullptr ? reinterpret_cast<Filter>(reinterpret_cast<void (*)()>(
                                          ::GetProcAddress(user32, "ChangeWindowMessageFilter")))
                                    : nullptr;
    return filter != nullptr && filter(message, flag) != FALSE;
}

std::uint32_t GetSysColor(int index) {
    return ::GetSysColor(index);
}

ItemToDraw DescribeItemToDraw(LParam drawItem) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(drawItem);
    return {static_cast<int>(item->CtlID), static_cast<int>(item->itemID)};
}

void DrawListItem(LParam drawItem, bool grey) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(drawItem);
    HDC dc = item->hDC;
    RECT place = item->rcItem;
    if (static_cast<int>(item->itemID) >= 0) {
        bool selected = (item->itemState & ODS_SELECTED) != 0;
        LRESULT length = ::SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
        std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        if (length > 0) {
            ::SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID,
                           reinterpret_cast<LPARAM>(text.data()));
        }
        COLORREF background = selected ? ::GetSysColor(COLOR_HIGHLIGHT) : RGB(255, 255, 255);
        COLORREF ink = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                       : grey   ? ::GetSysColor(COLOR_GRAYTEXT)
                                : RGB(0, 0, 0);
        COLORREF oldBackground = ::SetBkColor(dc, background);
        COLORREF oldInk = ::SetTextColor(dc, ink);
        ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &place, "", 0, nullptr);
        ::TabbedTextOutA(dc, place.left + 1, place.top, text.data(),
                         static_cast<int>(std::strlen(text.data())), 0, nullptr, place.left + 1);
        ::SetTextColor(dc, oldInk);
        ::SetBkColor(dc, oldBackground);
    }
    if ((item->itemState & ODS_FOCUS) != 0) {
        ::DrawFocusRect(dc, &place);
    }
}

bool AttachListTip(WindowHandle form, int listId) {
    // The tooltip's class lives in comctl32, loaded from the system folder and kept for the
    // process's life: a window of the class may exist until the end.
    static const win32::SystemLibrary commonControls("comctl32.dll");
    using Init = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    auto init = commonControls.Find<Init>("InitCommonControlsEx");
    FormData* data = DataOf(ToHwnd(form));
    HWND list = ::GetDlgItem(ToHwnd(form), listId);
    if (init == nullptr || data == nullptr || list == nullptr) {
        return false;
    }
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    init(&classes);
    HWND tip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ToHwnd(form), nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    if (tip == nullptr) {
        return false;
    }
    TTTOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;  // the list's mouse messages are relayed by ListBoxProc
    tool.hwnd = ToHwnd(form);
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    if (::SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) == FALSE) {
        ::DestroyWindow(tip);
        return false;
    }
    // Lines break at "\r\n" only with a width to break at.
    ::SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 800);
    data->tip = tip;
    return true;
}

void SetFormState(WindowHandle form, std::shared_ptr<void> state) {
    if (FormData* data = DataOf(ToHwnd(form))) {
        data->state = std::move(state);
    }
}

void* FormState(WindowHandle form) {
    FormData* data = DataOf(ToHwnd(form));
    return data != nullptr ? data->state.get() : nullptr;
}

int GetSystemMetrics(int index) {
    return ::GetSystemMetrics(index);
}

int MessageBoxA(WindowHandle owner, const char* text, const char* caption, std::uint32_t flags) {
    return ::MessageBoxA(ToHwnd(owner), text, caption, flags);
}

void PostQuitMessage(int exitCode) {
    ::PostQuitMessage(exitCode);
}

int RunMessageLoop() {
    MSG message = {};
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        win32::Dispatch(message);
    }
    return static_cast<int>(message.wParam);
}

}  // namespace platform
