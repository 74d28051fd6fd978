// A sprite window that counts the scenes it draws.
#pragma once

#include "ui/window/kw_wnd2.h"

namespace telvara::testing {

class CountingWindow : public kw_wnd2 {
public:
    using kw_wnd2::kw_wnd2;
    int scenes = 0;

protected:
    void DrawScene(int backBuffer) override
    {
        ++scenes;
        kw_wnd2::DrawScene(backBuffer);
    }
};

} // namespace telvara::testing
