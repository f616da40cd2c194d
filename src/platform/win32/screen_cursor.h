// The cursor the program asked for, which its windows keep while the mouse is over them.
#pragma once

#include "platform/win32/windows_include.h"

namespace platform::win32 {

// The hourglass while the program is busy; null when windows show their own cursor.
HCURSOR ScreenCursorOverride();

}  // namespace platform::win32
