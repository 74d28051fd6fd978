// The dirty-rectangle tracker of a sprite window.
#include "ui/window/DirtyRegion.h"

#include "ui/window/HostWindow.h"

namespace telvara {

namespace {

// Two rectangles with the same horizontal extent that touch or overlap vertically, or the
// same vertical extent that touch or overlap horizontally, form one rectangle.
bool CanMerge(const Rect& a, const Rect& b)
{
    if (a.left == b.left && a.right == b.right)
        return a.top <= b.bottom && b.top <= a.bottom;
    if (a.top == b.top && a.bottom == b.bottom)
        return a.left <= b.right && b.left <= a.right;
    return false;
}

Rect Union(const Rect& a, const Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

} // namespace

void DirtyRegion::Setup(HostWindow* window, unsigned redrawMessage)
{
    m_window = window;
    m_redrawMessage = redrawMessage;
}

void DirtyRegion::SetClientSize(int width, int height)
{
    m_client = Rect{0, 0, std::max(width, 0), std::max(height, 0)};
    for (auto& rect : m_rects)
        rect = rect.Intersect(m_client);
    std::erase_if(m_rects, [](const Rect& r) { return r.IsEmpty(); });
}

void DirtyRegion::Add(const Rect& rect)
{
    Rect clipped = rect.Intersect(m_client);
    if (clipped.IsEmpty())
        return;
    bool wasEmpty = m_rects.empty();
    Insert(clipped);
    if (wasEmpty && !m_rects.empty() && m_window)
        m_window->PostMessage(m_redrawMessage, 0, 0);
}

void DirtyRegion::AddAll()
{
    Add(m_client);
}

void DirtyRegion::Clear()
{
    m_rects.clear();
}

void DirtyRegion::Insert(Rect rect)
{
    // A merge makes a larger rectangle, which may in turn swallow or merge with others, so the
    // grown rectangle is inserted again until nothing changes.
    for (;;) {
        for (const auto& listed : m_rects) {
            if (listed.Contains(rect) || listed == rect)
                return;
        }
        std::erase_if(m_rects, [&](const Rect& listed) { return rect.Contains(listed); });
        auto mergeable =
            std::find_if(m_rects.begin(), m_rects.end(), [&](const Rect& listed) { return CanMerge(listed, rect); });
        if (mergeable == m_rects.end()) {
            m_rects.push_back(rect);
            return;
        }
        rect = Union(*mergeable, rect);
        m_rects.erase(mergeable);
    }
}

} // namespace telvara
