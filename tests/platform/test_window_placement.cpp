// Tests of the window shell's display-free decisions: where a menu hangs from its parent window
// and how a corner window is placed.
#include <gtest/gtest.h>

#include "platform/shell/CornerPlacement.h"
#include "platform/shell/PopupPlacement.h"

namespace telvara {
namespace {

TEST(MenuPlacement, AnchorsTheMenuAtThePointInsideItsParent)
{
    struct Case {
        const char* name;
        int screenX, screenY;
        int parentX, parentY, parentWidth, parentHeight;
        int anchorX, anchorY;
    };
    const Case cases[] = {
        // A right-click on the caption band of a main window at 128, 50 (X11 gives the origin).
        {"inside, parent placed on the screen", 600, 80, 128, 50, 1024, 700, 472, 30},
        // On Wayland a top-level window's origin is 0, 0: the point is the window's own.
        {"inside, parent at the origin", 472, 30, 0, 0, 1024, 700, 472, 30},
        {"on the parent's top-left pixel", 128, 50, 128, 50, 1024, 700, 0, 0},
        {"on the parent's last pixel", 1151, 749, 128, 50, 1024, 700, 1023, 699},
        // A tray icon's point lies outside the main window: the menu hangs from its nearest edge.
        {"right of and below the parent", 1270, 790, 128, 50, 1024, 700, 1023, 699},
        {"left of and above the parent", 5, 5, 128, 50, 1024, 700, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placement =
            MenuPlacementAt(c.screenX, c.screenY, c.parentX, c.parentY, c.parentWidth, c.parentHeight);
        ASSERT_TRUE(placement.has_value());
        EXPECT_EQ(placement->anchor.left, c.anchorX);
        EXPECT_EQ(placement->anchor.top, c.anchorY);
        EXPECT_EQ(placement->anchor.Width(), 1);
        EXPECT_EQ(placement->anchor.Height(), 1);
    }
}

TEST(MenuPlacement, HangsBelowAndRightOfThePointAndLetsTheCompositorKeepItOnTheMonitor)
{
    const auto placement = MenuPlacementAt(600, 80, 128, 50, 1024, 700);
    ASSERT_TRUE(placement.has_value());
    // The menu's top-left corner at the point, as the client places it on X11.
    EXPECT_EQ(placement->rectAnchor, PopupGravity::NorthWest);
    EXPECT_EQ(placement->popupAnchor, PopupGravity::NorthWest);
    // Too low: above the point instead; too far right: moved left. Never flipped sideways.
    EXPECT_TRUE(placement->flipY);
    EXPECT_TRUE(placement->slideX);
    EXPECT_TRUE(placement->slideY);
}

TEST(MenuPlacement, AParentWithoutSizeHoldsNoMenu)
{
    EXPECT_FALSE(MenuPlacementAt(10, 10, 0, 0, 0, 700).has_value());
    EXPECT_FALSE(MenuPlacementAt(10, 10, 0, 0, 1024, 0).has_value());
    EXPECT_FALSE(MenuPlacementAt(10, 10, 0, 0, -5, -5).has_value());
}

TEST(CornerPlacement, TheLayerShellWinsThenTheClientMovesItOnX11ElseTheCompositorPlacesIt)
{
    struct Case {
        bool layerShell;
        bool clientPlaces;
        CornerPlacement expected;
    };
    const Case cases[] = {
        {true, false, CornerPlacement::LayerSurface},      // sway, KDE on Wayland
        {false, false, CornerPlacement::LeftToCompositor}, // GNOME, weston
        {false, true, CornerPlacement::MovedByClient},     // X11
        {true, true, CornerPlacement::LayerSurface},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "layer shell " << c.layerShell << ", client places " << c.clientPlaces);
        EXPECT_EQ(ChooseCornerPlacement(c.layerShell, c.clientPlaces), c.expected);
    }
}

} // namespace
} // namespace telvara
