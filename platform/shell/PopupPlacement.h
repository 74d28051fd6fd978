// Where a pop-up opens when the display places it against its parent window (Wayland's
// xdg_popup): an anchor rectangle inside the parent and how the pop-up hangs from it.
#pragma once

#include <optional>

#include "geometry/Rect.h"

namespace telvara {

// A corner or edge of a rectangle, as the anchor rectangle and the pop-up name them.
enum class PopupGravity { NorthWest, NorthEast, SouthWest, SouthEast };

struct PopupPlacement {
    // The anchor rectangle in the parent window's coordinates; the protocol asks that it lie
    // inside the parent.
    Rect anchor{0, 0, 1, 1};
    PopupGravity rectAnchor = PopupGravity::NorthWest;
    PopupGravity popupAnchor = PopupGravity::NorthWest;
    // What the display may do when the pop-up does not fit: flip it to the other side of the
    // anchor vertically, slide it along either axis.
    bool flipY = true;
    bool slideX = true;
    bool slideY = true;
    bool operator==(const PopupPlacement&) const = default;
};

// The placement of a menu whose top-left corner belongs at a screen point, for a parent whose
// top-left corner is at parentX, parentY on the screen and whose size is parentWidth x
// parentHeight. As on a display where the client places the menu itself, a menu that would leave
// the monitor at the bottom opens above the point and one that would leave it at the right moves
// left. A point outside the parent is brought to its nearest edge. None when the parent has no
// size.
std::optional<PopupPlacement> MenuPlacementAt(int screenX, int screenY, int parentX, int parentY, int parentWidth,
                                              int parentHeight);

} // namespace telvara
