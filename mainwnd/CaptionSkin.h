// The main window's skin: the sprite surface behind the page, its frame pieces and title buttons.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "mainwnd/logic/FrameLayout.h"
#include "platform/access/AccessiblePart.h"
#include "ui/skin/Skin.h"
#include "ui/window/GtkSpriteWindow.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace telvara {

// Skin roles of the main window: buttons 0 more functions, 1 minimise, 2 maximise, 3 restore,
// 4 close, 5 the home tab.
inline constexpr int kMoreButton = 0;
inline constexpr int kMinimizeButton = 1;
inline constexpr int kMaximizeButton = 2;
inline constexpr int kRestoreButton = 3;
inline constexpr int kCloseButton = 4;
inline constexpr int kHomeTabButton = 5;

// The drawing object, the sprite window and its GTK widget, and the skin built on them. The
// owner embeds Widget() under its page and forwards the size of its client area. Each skin button
// is shown to screen readers as a part of the widget: named by its role in this window (or by its
// description in the sprite configuration), placed where it is drawn, pressed as a click does.
class CaptionSkin : private AccessiblePartSource {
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
    // The tab drawn as the selected one (checked for screen readers); -1 for none.
    void SetSelectedButton(int index);
    // Passes a mouse message at the client point to every button but skipped; true when one of
    // them contains the point.
    bool FeedButtons(unsigned keyFlags, int x, int y, int skipped);

private:
    std::vector<AccessiblePart> AccessibleParts() const override;
    bool ActivatePart(std::size_t index) override;

    Renderer m_renderer;
    kw_wnd2 m_canvas;
    GtkSpriteWindow m_binding;
    Skin m_skin;
    std::function<void(int)> m_commandHandler;
    int m_selectedButton = -1;
};

// The accessible role and name of the skin button at index, from its role in the main window;
// a button the window gives no role to is a push button named by its description.
AccessibleRole CaptionButtonRole(int index);
std::string CaptionButtonName(int index, const std::string& description);

} // namespace telvara
