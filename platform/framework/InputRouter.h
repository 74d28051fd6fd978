// The input side of the message loop: every GDK event passes PreTranslateMessage first.
#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "platform/framework/Message.h"

namespace telvara {

// Installs the process-wide GDK event handler once. Mouse and key events aimed at a widget of
// a CWnd become Messages (WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_KEYDOWN, ...) for that window and
// walk its PreTranslateMessage chain; a consumed event never reaches GTK.
void EnsureInputRouter();

// The Message an event stands for, aimed at target's client coordinates; none for events
// the filters do not see. Exposed for tests.
std::optional<Message> TranslateInputEvent(const GdkEvent* event, HWND target, POINT targetOrigin);

// The virtual key of a GDK key value, 0 when there is none.
UINT VirtualKeyFromKeyval(guint keyval);

} // namespace telvara
