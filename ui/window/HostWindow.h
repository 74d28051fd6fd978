// The native window a sprite window draws to and posts its messages through.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "geometry/Rect.h"

namespace telvara {

// Message numbers the sprite window and its buttons post through their host window.
inline constexpr unsigned kWmCommand = 0x0111;
inline constexpr unsigned kWmUser = 0x0400;
// Asks a sprite window to redraw its dirty rectangles; wParam 1 means "no forced redraw".
inline constexpr unsigned kRedrawMessage = kWmUser + 1;

// Key-state flag of mouse messages: the left button is down.
inline constexpr unsigned kMouseLeftButton = 0x0001;

// What the drawing code needs of a real window. The GTK widget implements it; tests use a fake.
class HostWindow {
public:
    virtual ~HostWindow() = default;

    // Queues a message for the window; it is handled later on the GUI thread.
    virtual void PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam) = 0;

    // The mouse pointer in client coordinates, or nothing when it cannot be known.
    virtual std::optional<Point> CursorPosition() const = 0;

    // Copies the given rectangles of the back buffer to the screen.
    virtual void PresentRects(const std::vector<Rect>& rects) = 0;

    // Device pixels per logical pixel on the monitor the window is shown on. Everything is laid
    // out in logical pixels; the back buffer holds this many device pixels each way for each one,
    // so text and lines are drawn at the screen's own resolution.
    virtual int ScaleFactor() const { return 1; }
};

} // namespace telvara
