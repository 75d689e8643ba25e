// How the win32 message loops hand one message on: a key goes to the form it was pressed in
// first (kWmFormKey), then Esc, Tab and the like to the form's dialog keys, everything else to
// its window.
#pragma once

#include <windows.h>

namespace platform::win32 {

// Offers a WM_KEYDOWN to the form as kWmFormKey; true when the form used it.
bool OfferKeyToForm(HWND form, const MSG& message);

inline void Dispatch(MSG& message) {
    HWND form = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (form != nullptr && OfferKeyToForm(form, message)) {
        return;
    }
    if (form != nullptr && ::IsDialogMessageA(form, &message)) {
        return;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
}

}  // namespace platform::win32
