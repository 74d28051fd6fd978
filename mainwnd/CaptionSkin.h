// The main window's skin: the sprite surface behind the page, its frame pieces and title buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mainwnd/logic/FrameLayout.h"
#include "ui/skin/Skin.h"
#include "ui/window/GtkSpriteWindow.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace telvara {

// Skin roles of the main window: buttons 0 more functions, 1 minimise, 2 maximise, 3 restore,
// 4 close, 5 the home tab.
inline constexpr int kMoreButton = 0;
inline constexpr int kMaximizeButton = 2;
inline constexpr int kRestoreButton = 3;
inline constexpr int kHomeTabButton = 5;

// The drawing object, the sprite window and its GTK widget, and the skin built on them. The
// owner embeds Widget() under its page and forwards the size of its client area.
class CaptionSkin {
public:
    // Image files are looked up in imagesFolder (the installation's "images/").
    explicit CaptionSkin(const std::string& imagesFolder);
    ~CaptionSkin();
    CaptionSkin(const CaptionSkin&) = delete;
    CaptionSkin& operator=(const CaptionSkin&) = delete;

    GtkWidget* Widget() const { return m_binding.Widget(); }
    // Receives the command id a sprite button sends on release.
    void SetCommandHandler(std::function<void(int command)> handler);

    // Builds the skin from the sprite configuration file; false when it cannot be read.
    bool Load(const std::string& configPath);
    // Switches the images to another skin sub-folder ("red\" and the like).
    void ReloadImages(const std::string& themeFolder);

    // The part of the skin the page covers: the back buffer keeps nothing for it.
    void SetCoveredArea(const Rect& area) { m_canvas.SetCoveredArea(area); }

    FrameSkinSizes Sizes();
    void Apply(const std::vector<SkinPlacement>& placements);

    Skin& GetSkin() { return m_skin; }
    bool HasButton(int index) const { return m_skin.HasButton(index); }
    ButtonSprite& Button(int index) { return m_skin.GetButton(index); }
    // Passes a mouse message at the client point to every button but skipped; true when one of
    // them contains the point.
    bool FeedButtons(unsigned keyFlags, int x, int y, int skipped);

private:
    Renderer m_renderer;
    kw_wnd2 m_canvas;
    GtkSpriteWindow m_binding;
    Skin m_skin;
    std::function<void(int)> m_commandHandler;
};

} // namespace telvara
