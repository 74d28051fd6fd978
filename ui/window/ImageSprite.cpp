// The image sprite: state slices of a multi-state image drawn with the sprite's blit record.
#include "ui/window/ImageSprite.h"

#include "ui/window/Renderer.h"

namespace telvara {

void ImageSprite::SetImage(int handle, int stateCount, bool resize)
{
    m_image = handle;
    // A count of zero or less is stored as 1, so the divisions by m_stateCount here and in Draw
    // never divide by zero.
    m_stateCount = stateCount > 0 ? stateCount : 1;
    if (m_state >= m_stateCount)
        m_state = 0;
    if (handle == kNoHandle) {
        SetVisible(false);
        return;
    }
    if (resize && GetRenderer()) {
        // Example: a 300 × 40 image with 3 states resizes the sprite to 100 × 40.
        if (auto size = GetRenderer()->ImageSize(handle)) {
            SetWidth(size->width / m_stateCount);
            SetHeight(size->height);
        }
    }
    if (IsVisible())
        Invalidate();
}

void ImageSprite::SetState(int state)
{
    // Returning early on an unchanged state avoids a needless invalidation.
    if (state == m_state || state < 0 || state >= m_stateCount)
        return;
    m_state = state;
    if (IsVisible())
        Invalidate();
}

void ImageSprite::SetBlitMode(int mode)
{
    if (mode == m_blit.mode)
        return;
    m_blit.mode = mode;
    if (IsVisible())
        Invalidate();
}

void ImageSprite::Draw(int target)
{
    Renderer* renderer = GetRenderer();
    if (!renderer || m_image == kNoHandle)
        return;
    auto size = renderer->ImageSize(m_image);
    if (!size)
        return;
    // Each state is one slice of the width: with 300 pixels and 3 states, state 2 reads columns
    // 200 to 300; any remainder columns of the division are never shown.
    const int slice = size->width / m_stateCount;
    const Rect source{slice * m_state, 0, slice * m_state + slice, size->height};
    // The slice is drawn into the sprite's bounds, scaled if the sprite's size differs from the
    // slice.
    renderer->DrawImage(target, Bounds(), m_image, source, m_blit);
}

} // namespace telvara
