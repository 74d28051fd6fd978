// Where a page dialog sits on the screen, its outline, where its page shows and where it drags.
#pragma once

namespace telvara {

// The placement the main window gives a dialog: offsets from the centred position and a size.
struct DialogPlacement {
    int xOffset = 0;
    int yOffset = 0;
    int width = 0;
    int height = 0;
};

// The rectangle the dialog's browser is created in.
struct BrowserRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowGeometry&) const = default;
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
WindowGeometry PlaceDialog(int screenWidth, int screenHeight, const DialogPlacement& placement, DialogSizing sizing);

// Where the browser is shown once its page is ready: at (0, 0) with size (right + 1, bottom + 1).
WindowGeometry ShownBrowserGeometry(const BrowserRect& rect);

// Where a dialog without its own placement rule (the tips pop-up) goes: the bottom-right corner
// of the work area, kept inside it.
WindowGeometry PlaceInCorner(int workX, int workY, int workWidth, int workHeight, int width, int height);

// The window is dragged by its top band: a pointer move with the left button held and the
// client y between 1 and 30 inclusive starts a move.
inline constexpr int kDragBandTop = 1;
inline constexpr int kDragBandBottom = 30;
bool StartsDrag(bool leftButtonDown, int clientY);

} // namespace telvara
