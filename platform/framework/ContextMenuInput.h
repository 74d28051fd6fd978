// Which input asks a window for its context menu.
#pragma once

#include "platform/framework/WinTypes.h"

namespace telvara {

enum class ContextMenuSource {
    None,
    Pointer,  // a right-button release the windows left unhandled: the menu opens at the pointer
    Keyboard, // Shift+F10 or the Menu key: the menu opens at the focused window's top-left corner
};

// The context-menu request an input message stands for. shiftHeld is the Shift key's state
// when the message was made; key messages do not carry it.
ContextMenuSource ContextMenuSourceOf(UINT message, WPARAM wParam, bool shiftHeld);

} // namespace telvara
