// The sprite base: position, size and visibility setters that keep the dirty region current.
#include "ui/window/Sprite.h"

#include <algorithm>

#include "ui/window/DirtyRegion.h"
#include "ui/window/Surface.h"

namespace telvara {

Sprite::~Sprite()
{
    if (m_surface)
        m_surface->RemoveSprite(*this);
}

void Sprite::AttachTo(Surface* surface, Renderer* renderer, DirtyRegion* dirty)
{
    m_surface = surface;
    m_renderer = renderer;
    m_dirty = dirty;
}

void Sprite::MarkDirty(const Rect& rect)
{
    if (m_dirty)
        m_dirty->Add(rect);
}

void Sprite::Invalidate()
{
    MarkDirty(Bounds());
}

void Sprite::SetPosition(int x, int y)
{
    if (x == m_x && y == m_y)
        return;
    const Rect old = Bounds();
    m_x = x;
    m_y = y;
    if (m_visible) {
        MarkDirty(old);
        MarkDirty(Bounds());
    }
    PositionChanged();
}

void Sprite::SetWidth(int width)
{
    if (width == m_width)
        return;
    const int old = m_width;
    m_width = width;
    // Only the strip between the old and the new right edge changes.
    if (m_visible)
        MarkDirty(Rect{m_x + std::min(old, width), m_y, m_x + std::max(old, width), m_y + m_height});
    SizeChanged();
}

void Sprite::SetHeight(int height)
{
    if (height == m_height)
        return;
    const int old = m_height;
    m_height = height;
    if (m_visible)
        MarkDirty(Rect{m_x, m_y + std::min(old, height), m_x + m_width, m_y + std::max(old, height)});
    SizeChanged();
}

void Sprite::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Appearing or disappearing, the area has to be drawn again.
    Invalidate();
    VisibilityChanged();
}

} // namespace telvara
