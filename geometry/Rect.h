// Integer points, sizes and rectangles: window client coordinates, screen coordinates in logical
// pixels, a drawing target's coordinates.
#pragma once

#include <algorithm>

namespace telvara {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

// A rectangle whose right and bottom edges are exclusive, as window rectangles are.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static Rect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }

    // True when other lies wholly inside this rectangle (an empty rectangle lies nowhere).
    bool Contains(const Rect& other) const
    {
        return !other.IsEmpty() && other.left >= left && other.right <= right && other.top >= top &&
               other.bottom <= bottom;
    }

    Rect Intersect(const Rect& other) const
    {
        Rect r{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
               std::min(bottom, other.bottom)};
        return r.IsEmpty() ? Rect{} : r;
    }

    bool Intersects(const Rect& other) const { return !Intersect(other).IsEmpty(); }

    bool operator==(const Rect&) const = default;
};

} // namespace telvara
