// Redraw cost of the main window's skin: a full 800 x 600 redraw and a one-button hover redraw.
#include <benchmark/benchmark.h>

#include "ui/skin/Skin.h"
#include "tools/skin-art/SkinLayout.h"
#include "ui/window/HostWindow.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace {

using namespace telvara;

// The demo skin is read from the source tree named by the build's TELVARA_SOURCE_DIR, so the
// benchmark runs against the files the program ships.
const std::string kDemo = std::string(TELVARA_SOURCE_DIR) + "/demo";

// A host that drops posted messages, reports no cursor position and presents nothing, so only the
// skin's drawing into the surface is timed.
class NullWindow : public HostWindow {
public:
    void PostMessage(unsigned, uintptr_t, intptr_t) override {}
    std::optional<Point> CursorPosition() const override { return std::nullopt; }
    void PresentRects(const std::vector<Rect>&) override {}
};

struct SkinnedWindow {
    // Members are built before this body in declaration order, so renderer exists before window
    // takes it; the body then gives the window its host and an 800 x 600 surface before the skin
    // loads into it, and one redraw leaves a drawn starting state.
    SkinnedWindow()
    {
        window.OnCreate(&host);
        window.OnSize(800, 600);
        loaded = skin.Load(kDemo + "/spriteConfig.ini", window.GetSurface());
        art::LayoutTitleBar(skin, window.GetSurface(), 800, 600);
        window.OnRedraw(0);
    }
    Renderer renderer;
    kw_wnd2 window{renderer};
    NullWindow host;
    Skin skin{kDemo + "/images/"};
    // Stays false when the skin files fail to load; each benchmark then skips with an error
    // instead of timing an empty window.
    bool loaded = false;
};

void FullRedraw(benchmark::State& state)
{
    SkinnedWindow w;
    if (!w.loaded) {
        state.SkipWithError("the shipped skin did not load");
        return;
    }
    for (auto _ : state) {
        // Marking the whole window dirty each round forces a full redraw; without it every round
        // after the first would find nothing to draw.
        w.window.GetDirtyRegion().AddAll();
        w.window.OnRedraw(0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FullRedraw)->Unit(benchmark::kMicrosecond);

void HoverRedraw(benchmark::State& state)
{
    SkinnedWindow w;
    if (!w.loaded) {
        state.SkipWithError("the shipped skin did not load");
        return;
    }
    ButtonSprite& close = w.skin.GetButton(4);
    // Five pixels in from the button's corner lies inside the button; the off position is (0,
    // 300).
    const int x = close.X() + 5;
    const int y = close.Y() + 5;
    bool inside = false;
    for (auto _ : state) {
        // Each round moves the pointer on or off the close button and redraws what changed.
        inside = !inside;
        // Toggling inside on every round makes each round a hover change, so every redraw has the
        // button's region to repaint.
        close.HandleMouse(0, inside ? x : 0, inside ? y : 300);
        w.window.OnRedraw(0);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HoverRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
