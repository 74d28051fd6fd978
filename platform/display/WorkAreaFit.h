// A window's rectangle kept inside a monitor's work area.
#pragma once

#include "platform/display/DisplayGeometry.h"

namespace telvara {

// Where a window of that rectangle may open inside the work area, both in logical pixels: a side
// longer than the work area's is cut to it, and a window that reaches past an edge is moved back
// inside, so its caption and its buttons stay on the screen. A window that fits keeps its place.
// An empty work area (no monitor answered) leaves the window as it is.
Rect FitIntoWorkArea(const Rect& window, const Rect& workArea);

} // namespace telvara
