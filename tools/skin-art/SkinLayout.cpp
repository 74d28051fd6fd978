// The sprite configuration text of the shipped skin and the main window's title-bar layout.
#include "tools/skin-art/SkinLayout.h"

#include <sstream>

#include "ui/skin/Skin.h"
#include "ui/window/Surface.h"

namespace telvara::art {

namespace {

// One [imgN] section of the config. bltType and zOrder are written verbatim; in this table the
// four tiled pieces use bltType 2 and the rest 0, and z-order rises from top bar (1) to edges (2),
// corners (3) and title art (4).
struct ImageLine {
    const char* path;
    const char* description;
    int bltType;
    int x;
    int y;
    int zOrder;
};

// One [btnN] section. Buttons always get four states and z-order 5, above all the images.
struct ButtonLine {
    const char* path;
    const char* description;
    int x;
    int y;
    bool visible;
};

} // namespace

std::string SpriteConfigText()
{
    // The positions below use the same formulas LayoutTitleBar applies at run time for cx x cy.
    // For example, the tagline sits at 800 - 170 - 10 = 620, and the close button at 800 - 48 =
    // 752.
    constexpr int cx = 800;
    constexpr int cy = 600;
    // LayoutTitleBar treats the entry at position n of each table as id n: 0-3 are the tiled
    // pieces, 4-7 the corners, 8 the title, 9 the tagline. Reordering a table means changing those
    // ids too.
    const ImageLine images[] = {
        {"top_bar.png", "piece 0: top bar", 2, 0, 0, 1},
        {"edge_right.png", "piece 1: right edge", 2, cx - kEdgeWidth, 0, 2},
        {"edge_bottom.png", "piece 2: bottom edge", 2, 0, cy - kBottomEdgeHeight, 2},
        {"edge_left.png", "piece 3: left edge", 2, 0, 0, 2},
        {"corner_top_left.png", "top-left corner", 0, 0, 0, 3},
        {"corner_top_right.png", "top-right corner", 0, cx - kCornerSize, 0, 3},
        {"corner_bottom_right.png", "bottom-right corner", 0, cx - kCornerSize, cy - kCornerSize, 3},
        {"corner_bottom_left.png", "bottom-left corner", 0, 0, cy - kCornerSize, 3},
        {"title.png", "title: logo and name", 0, 6, 5, 4},
        {"tagline.png", "top-right image", 0, cx - kTaglineWidth - 10, 30, 4},
    };
    // Restore shares maximise's x and starts hidden. The home tab sits on the top bar's bottom row
    // at y = 96 - 30 = 66.
    const ButtonLine buttons[] = {
        {"btn_menu.png", "more functions", cx - 125, 1, true},
        {"btn_min.png", "minimise", cx - 100, 1, true},
        {"btn_max.png", "maximise", cx - 74, 1, true},
        {"btn_restore.png", "restore", cx - 74, 1, false},
        {"btn_close.png", "close", cx - 48, 1, true},
        {"home_tab.png", "home tab", 12, kTopBarHeight - kHomeTabHeight, true},
    };
    std::ostringstream out;
    out << "; Skin of the main window: title bar, frame edges and caption buttons.\n"
        << "; Images hold their states side by side: normal, hover, pressed, disabled.\n"
        << "; Buttons without ctrlId send 7000 + their position (7000 more functions ... 7005 home tab).\n\n"
        << "[Skin]\nSkinPath=blue/\n\n"
        << "[SetCount]\nImgCount=" << std::size(images) << "\nTxtCount=0\nBtnCount=" << std::size(buttons) << "\n";
    // Sections are numbered from 1 in table order, separately for images and buttons.
    int n = 1;
    for (const ImageLine& image : images) {
        out << "\n[img" << n++ << "]\npath=" << image.path << "\ndesc=" << image.description
            << "\nbltType=" << image.bltType << "\nrop=3\nposX=" << image.x << "\nposY=" << image.y
            << "\nstateCount=1\ncurrentState=0\nzorder=" << image.zOrder << "\nvisible=1\n";
    }
    n = 1;
    for (const ButtonLine& button : buttons) {
        out << "\n[btn" << n++ << "]\npath=" << button.path << "\ndesc=" << button.description << "\nposX=" << button.x
            << "\nposY=" << button.y << "\nstateCount=4\nrop=3\nzorder=5\nvisible=" << (button.visible ? 1 : 0) << "\n";
    }
    return out.str();
}

// A zero or negative size returns before anything changes, leaving the previous layout in place.
void LayoutTitleBar(Skin& skin, Surface& surface, int cx, int cy, bool moveButtons)
{
    if (cx <= 0 || cy <= 0)
        return;
    skin.BuildTiledImage(0, cx, kTopBarHeight, surface, 0, 0);
    // The side edges span the full height from y = 0, and the corner images (z-order 3) cover
    // their ends.
    skin.BuildTiledImage(1, kEdgeWidth, cy, surface, cx - kEdgeWidth, 0);
    skin.BuildTiledImage(2, cx, kBottomEdgeHeight, surface, 0, cy - kBottomEdgeHeight);
    skin.BuildTiledImage(3, kEdgeWidth, cy, surface, 0, 0);
    // The place, width and height lambdas skip ids the skin lacks, and a missing image counts as 0
    // wide and 0 tall, so a config with fewer images still lays out.
    auto place = [&](int id, int x, int y) {
        if (skin.HasImage(id))
            skin.GetImage(id).SetPosition(x, y);
    };
    auto width = [&](int id) { return skin.HasImage(id) ? skin.GetImage(id).Width() : 0; };
    auto height = [&](int id) { return skin.HasImage(id) ? skin.GetImage(id).Height() : 0; };
    place(4, 0, 0);
    place(5, cx - width(5), 0);
    place(6, cx - width(6), cy - height(6));
    place(7, 0, cy - height(7));
    place(8, 6, 5);
    place(9, cx - width(9) - 10, 30);
    // With moveButtons false, only the frame and title art follow the new size.
    if (!moveButtons)
        return;
    // Maximise and restore share x = cx - 74. For example, at cx = 1024 the close button lands at
    // 976. The loop stops at the first missing button. The home tab (id 5) is never moved because
    // its x does not depend on the width.
    const int buttonX[] = {cx - 125, cx - 100, cx - 74, cx - 74, cx - 48};
    for (int id = 0; id < 5 && skin.HasButton(id); ++id)
        skin.GetButton(id).SetPosition(buttonX[id], 1);
}

} // namespace telvara::art
