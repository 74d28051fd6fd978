// The base of everything drawn on a sprite surface: a rectangle that can be moved, sized and hidden.
#pragma once

#include "geometry/Rect.h"

namespace telvara {

class DirtyRegion;
class Renderer;
class Surface;

class Sprite {
public:
    Sprite() = default;
    virtual ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    virtual void Draw(int target) = 0;

    // Each setter does nothing for an unchanged value; on a visible sprite it marks the old and
    // the new area dirty, then tells the sprite through the matching "changed" operation.
    void SetPosition(int x, int y);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetVisible(bool visible);
    // Marks the sprite's rectangle dirty.
    void Invalidate();

    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool IsVisible() const { return m_visible; }
    Rect Bounds() const { return Rect::FromSize(m_x, m_y, m_width, m_height); }

    Surface* GetSurface() const { return m_surface; }

protected:
    virtual void PositionChanged() {}
    virtual void SizeChanged() {}
    virtual void VisibilityChanged() {}

    void MarkDirty(const Rect& rect);
    Renderer* GetRenderer() const { return m_renderer; }

private:
    friend class Surface;
    void AttachTo(Surface* surface, Renderer* renderer, DirtyRegion* dirty);

    Surface* m_surface = nullptr;
    Renderer* m_renderer = nullptr;
    DirtyRegion* m_dirty = nullptr;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_visible = true;
};

} // namespace telvara
