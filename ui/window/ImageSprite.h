// A sprite that shows one state of a multi-state image, whose states lie side by side.
#pragma once

#include "ui/window/BlitRecord.h"
#include "ui/window/Sprite.h"

namespace telvara {

class ImageSprite : public Sprite {
public:
    void Draw(int target) override;

    // Shows the image with stateCount states; the current state falls back to 0 when it is no
    // longer below the count. A handle of -1 hides the sprite. With resize, the sprite takes the
    // size of one state of the image.
    void SetImage(int handle, int stateCount, bool resize = true);
    // Ignored when equal to the current state, negative, or not below the state count.
    void SetState(int state);

    int Image() const { return m_image; }
    int State() const { return m_state; }
    int StateCount() const { return m_stateCount; }

    const BlitRecord& Blit() const { return m_blit; }
    BlitRecord& Blit() { return m_blit; }
    void SetBlitMode(int mode);

private:
    int m_state = 0;
    int m_stateCount = 1;
    int m_image = -1;
    BlitRecord m_blit{kBlitOpaque, 255, 0};
};

} // namespace telvara
