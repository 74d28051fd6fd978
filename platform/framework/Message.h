// One window message as the message loop hands it to PreTranslateMessage and WindowProc.
#pragma once

#include "platform/framework/WinTypes.h"

namespace telvara {

// Mouse messages carry the client position of their target window in lParam
// (MAKELPARAM(x, y)) and the screen position in point. Key messages carry the virtual key in
// wParam. Posted messages and timers carry point = the cursor's screen position when known.
struct Message {
    HWND hwnd;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    POINT point;
};

} // namespace telvara
