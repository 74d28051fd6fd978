// The inputs that ask for a context menu.
#include "platform/framework/ContextMenuInput.h"

#include "platform/framework/MessageIds.h"

namespace telvara {

ContextMenuSource ContextMenuSourceOf(UINT message, WPARAM wParam, bool shiftHeld)
{
    if (message == WM_RBUTTONUP) {
        return ContextMenuSource::Pointer;
    }
    if (message == WM_KEYDOWN && (wParam == VK_APPS || (wParam == VK_F10 && shiftHeld))) {
        return ContextMenuSource::Keyboard;
    }
    return ContextMenuSource::None;
}

} // namespace telvara
