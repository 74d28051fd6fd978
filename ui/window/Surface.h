// A drawing surface: the renderer, the dirty region and the sprites drawn in ascending z-order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/window/BlitRecord.h"
#include "geometry/Rect.h"

namespace telvara {

class DirtyRegion;
class HostWindow;
class Renderer;
class Sprite;

class Surface {
public:
    Surface(Renderer& renderer, DirtyRegion& dirty);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Records the sprite with its z-order, gives it the renderer and the dirty region, and marks
    // its rectangle dirty. A sprite already on a surface is moved to this one.
    void AddSprite(Sprite& sprite, int zOrder);
    void RemoveSprite(Sprite& sprite);
    // Draws the visible sprites by ascending z-order; equal z-orders in the order they were added.
    void Draw(int target);

    Renderer& GetRenderer() const { return m_renderer; }
    DirtyRegion& GetDirtyRegion() const { return m_dirty; }
    // The window the renderer presents to, or null before the window exists.
    HostWindow* Window() const;

    int LoadImage(const std::string& path);
    void ReleaseImage(int handle);
    int CreateBlankImage(int width, int height);
    std::optional<Size> ImageSize(int handle) const;
    int CreateFont(int height, int escapement, int orientation, int weight, const std::string& face);
    void DrawImage(int target, const Rect& destination, int source, const Rect& sourceRect, const BlitRecord& blit);
    // Ends a drawing pass: the renderer stops limiting drawing to dirty rectangles.
    void EndDrawing();

    size_t SpriteCount() const { return m_sprites.size(); }

private:
    struct Entry {
        Sprite* sprite;
        int zOrder;
    };

    Renderer& m_renderer;
    DirtyRegion& m_dirty;
    std::vector<Entry> m_sprites;
};

} // namespace telvara
