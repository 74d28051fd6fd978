// Renders the shipped skin into PNG screenshots of an 800 x 600 window, one per colour theme.
//
// Usage: telvara-skin-preview <demo folder> <output folder>
#include <cstdio>
#include <string>

#include "ui/skin/Skin.h"
#include "tools/skin-art/SkinLayout.h"
#include "ui/window/HostWindow.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace {

// The host drops posted messages, reports no cursor and presents nothing, so the window only draws
// into its back buffer.
class OffscreenWindow : public telvara::HostWindow {
public:
    void PostMessage(unsigned, uintptr_t, intptr_t) override {}
    std::optional<telvara::Point> CursorPosition() const override { return std::nullopt; }
    void PresentRects(const std::vector<telvara::Rect>&) override {}
};

class PreviewWindow : public telvara::kw_wnd2 {
public:
    using kw_wnd2::kw_wnd2;
};

} // namespace

int main(int argc, char** argv)
{
    using namespace telvara;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <demo folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::string demo = argv[1];
    const std::string output = argv[2];
    // The empty entry keeps the images from the config's own SkinPath and is saved as "default".
    // Every pass builds a fresh renderer, window and skin, so no state carries over between
    // themes.
    for (const char* theme : {"", "red/", "green/", "blue/", "black/"}) {
        Renderer renderer;
        PreviewWindow window(renderer);
        OffscreenWindow host;
        window.OnCreate(&host);
        window.SetBackgroundColour(Rgb(0xF4, 0xF6, 0xF9));
        window.OnSize(800, 600);
        Skin skin(demo + "/images/");
        if (!skin.Load(demo + "/spriteConfig.ini", window.GetSurface())) {
            std::fprintf(stderr, "cannot load %s/spriteConfig.ini\n", demo.c_str());
            return 1;
        }
        if (*theme)
            skin.ReloadImages(theme, window.GetSurface());
        art::LayoutTitleBar(skin, window.GetSurface(), 800, 600);
        // State 2 is the pressed cell, which for the home tab is its selected look.
        skin.GetButton(5).SetState(2);
        // Show the hover and pressed looks on two buttons so one picture shows every state.
        skin.GetButton(1).SetState(1);
        skin.GetButton(4).SetState(1);
        window.OnRedraw(0);
        // The trailing slash is dropped from the folder name, so "red/" gives titlebar-red.png.
        const std::string name = output + "/titlebar-" +
                                 (*theme ? std::string(theme, std::string(theme).size() - 1) : std::string("default")) +
                                 ".png";
        // The first write failure ends the run with 1; screenshots already written stay on disk.
        if (cairo_surface_write_to_png(window.BackBufferSurface(), name.c_str()) != CAIRO_STATUS_SUCCESS) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
        std::printf("%s\n", name.c_str());
    }
    return 0;
}
