// The drawing surface and its z-ordered sprite list.
#include "ui/window/Surface.h"

#include <algorithm>

#include "ui/window/Renderer.h"
#include "ui/window/Sprite.h"

namespace telvara {

// The surface keeps references, so the renderer and the dirty region must outlive it.
Surface::Surface(Renderer& renderer, DirtyRegion& dirty) : m_renderer(renderer), m_dirty(dirty) {}

Surface::~Surface()
{
    // Each sprite is detached so its destructor no longer calls RemoveSprite on this surface and
    // its setters stop marking the region.
    for (const Entry& entry : m_sprites)
        entry.sprite->AttachTo(nullptr, nullptr, nullptr);
}

void Surface::AddSprite(Sprite& sprite, int zOrder)
{
    // This also covers adding a sprite again to this same surface: the old entry is removed first,
    // so a sprite is never listed twice.
    if (Surface* previous = sprite.GetSurface())
        previous->RemoveSprite(sprite);
    // upper_bound places the sprite after all equal z-orders: adding z 2 to 1, 2, 2, 5 puts it
    // just before the 5.
    auto position = std::upper_bound(m_sprites.begin(), m_sprites.end(), zOrder,
                                     [](int z, const Entry& entry) { return z < entry.zOrder; });
    m_sprites.insert(position, Entry{&sprite, zOrder});
    sprite.AttachTo(this, &m_renderer, &m_dirty);
    sprite.Invalidate();
}

void Surface::RemoveSprite(Sprite& sprite)
{
    // Marked before detaching, while the sprite can still reach the dirty region.
    if (sprite.IsVisible())
        sprite.Invalidate();
    std::erase_if(m_sprites, [&](const Entry& entry) { return entry.sprite == &sprite; });
    sprite.AttachTo(nullptr, nullptr, nullptr);
}

void Surface::Draw(int target)
{
    for (const Entry& entry : m_sprites) {
        if (entry.sprite->IsVisible())
            entry.sprite->Draw(target);
    }
}

HostWindow* Surface::Window() const
{
    return m_renderer.Window();
}

int Surface::LoadImage(const std::string& path)
{
    // Images loaded through the surface always use type 0.
    return m_renderer.LoadImage(path, 0);
}

void Surface::ReleaseImage(int handle)
{
    m_renderer.ReleaseImage(handle);
}

int Surface::CreateBlankImage(int width, int height)
{
    return m_renderer.CreateBlankImage(width, height);
}

std::optional<Size> Surface::ImageSize(int handle) const
{
    return m_renderer.ImageSize(handle);
}

int Surface::CreateFont(int height, int escapement, int orientation, int weight, const std::string& face)
{
    return m_renderer.CreateFont(height, escapement, orientation, weight, face);
}

void Surface::DrawImage(int target, const Rect& destination, int source, const Rect& sourceRect, const BlitRecord& blit)
{
    m_renderer.DrawImage(target, destination, source, sourceRect, blit);
}

void Surface::EndDrawing()
{
    m_renderer.EndDrawing();
}

} // namespace telvara
