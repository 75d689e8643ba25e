// What the win32 window side lets a test see of its own bookkeeping.
#pragma once

namespace platform::win32 {

// The form records alive: one per form window, from CreateForm until the window is gone.
extern int formDataAlive;

}  // namespace platform::win32
