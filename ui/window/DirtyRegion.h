// The list of client rectangles a sprite window still has to redraw.
#pragma once

#include <vector>

#include "geometry/Rect.h"

namespace telvara {

class HostWindow;

// Rectangles are clipped to the client area and kept free of needless overlap: a rectangle
// inside a listed one is dropped, listed ones inside a new one are removed, and a rectangle
// that spans exactly the extent of a listed one on one axis and touches or overlaps it on the
// other is merged into it.
class DirtyRegion {
public:
    DirtyRegion() = default;
    DirtyRegion(const DirtyRegion&) = delete;
    DirtyRegion& operator=(const DirtyRegion&) = delete;

    // Connects the region to its window: the first rectangle added to an empty region posts the
    // redraw message, so any number of changes between two redraws costs one redraw.
    void Setup(HostWindow* window, unsigned redrawMessage);

    void SetClientSize(int width, int height);
    Rect ClientRect() const { return m_client; }

    void Add(const Rect& rect);
    // Marks the whole client area.
    void AddAll();
    void Clear();

    bool IsEmpty() const { return m_rects.empty(); }
    const std::vector<Rect>& Rects() const { return m_rects; }

private:
    void Insert(Rect rect);

    std::vector<Rect> m_rects;
    Rect m_client;
    HostWindow* m_window = nullptr;
    unsigned m_redrawMessage = 0;
};

} // namespace telvara
