// Where a page dialog sits on the screen, its outline, where its page shows and where it drags.
#pragma once

#include "geometry/Rect.h"

namespace telvara {

// The placement the main window gives a dialog: offsets from the centred position and a size.
struct DialogPlacement {
    Point offset;
    Size size;
};

// The screen a dialog is placed on when no monitor answers (no display).
inline constexpr int kFallbackScreenWidth = 1280;
inline constexpr int kFallbackScreenHeight = 800;

// The login and registration windows are one pixel larger than their placement each way; the
// start-up window one pixel smaller.
enum class DialogSizing { OnePixelLarger, OnePixelSmaller };

// The corner ellipse (width and height) of every page dialog's round-rectangle outline.
inline constexpr int kDialogCornerEllipse = 5;

// The window's screen place: centred on a screen of the given size by the placement's width
// and height, moved by the offsets, sized by sizing. A placement larger than the screen goes
// off its top-left edge as it asks; sizes never fall below 1.
Rect PlaceDialog(int screenWidth, int screenHeight, const DialogPlacement& placement, DialogSizing sizing);

// Where the browser is shown once its page is ready, given the rectangle it is created in: at
// (0, 0) with size (right + 1, bottom + 1).
Rect ShownBrowserGeometry(const Rect& browserRect);

// Where a dialog without its own placement rule (the tips pop-up) goes: the bottom-right corner
// of the work area, kept inside it.
Rect PlaceInCorner(int workX, int workY, int workWidth, int workHeight, int width, int height);

// The window is dragged by its top band: a pointer move with the left button held and the
// client y between 1 and 30 inclusive starts a move.
inline constexpr int kDragBandTop = 1;
inline constexpr int kDragBandBottom = 30;
bool StartsDrag(bool leftButtonDown, int clientY);

} // namespace telvara
