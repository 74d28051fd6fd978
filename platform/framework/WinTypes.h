// Basic value types of the window framework: handles, message parameters, points and rectangles.
#pragma once

#include <cstdint>

#include "geometry/Rect.h"

namespace telvara {

using UINT = unsigned int;
using UINT_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using INT_PTR = std::intptr_t;

// A window handle: a number that names a live CWnd. A handle whose window is gone finds
// nothing, so a late message or timer for a destroyed window is dropped instead of
// reaching freed memory.
struct HWND {
    std::uint32_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(HWND a, HWND b) { return a.value == b.value; }
    friend bool operator!=(HWND a, HWND b) { return a.value != b.value; }
};

struct POINT {
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    int cx = 0;
    int cy = 0;
};

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const RECT&, const RECT&) = default;
};

// The client's own Rect as the framework's interface takes it (window creation, moves): the one
// place the two meet.
inline RECT ToRECT(const Rect& rect)
{
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The data of WM_COPYDATA; lParam points at one for the duration of the call.
struct COPYDATASTRUCT {
    UINT_PTR dwData = 0;
    std::uint32_t cbData = 0;
    const void* lpData = nullptr;
};

constexpr std::uint16_t LOWORD(std::uintptr_t v)
{
    return static_cast<std::uint16_t>(v & 0xFFFF);
}
constexpr std::uint16_t HIWORD(std::uintptr_t v)
{
    return static_cast<std::uint16_t>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int low, int high)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(low) & 0xFFFF) |
                                                          ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16)));
}
// Signed coordinates packed into an LPARAM (client positions may be negative).
constexpr int GET_X_LPARAM(LPARAM v)
{
    return static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(v)));
}
constexpr int GET_Y_LPARAM(LPARAM v)
{
    return static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(v)));
}

} // namespace telvara
