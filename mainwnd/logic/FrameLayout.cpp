// Where the main window's skin pieces, images and title buttons go for a client size.
#include "mainwnd/logic/FrameLayout.h"

namespace telvara {

namespace {

// The title buttons' distances from the right edge: more, minimise, maximise, restore, close.
constexpr std::array<int, 5> kButtonOffsets{125, 100, 74, 74, 48};

} // namespace

std::vector<SkinPlacement> FrameSkinPlacements(int cx, int cy, const FrameSkinSizes& sizes, FrameParts parts)
{
    // Pieces 0-3 are the caption band, right border, bottom border and left border. For example,
    // with cx 800 and cy 600, the right border starts at x 797 and the bottom border at y 596.
    std::vector<SkinPlacement> places{
        {SkinElementKind::Piece, 0, 0, 0, cx, kSkinCaptionHeight},
        {SkinElementKind::Piece, 1, cx - kSkinSideBorder, 0, kSkinSideBorder, cy},
        {SkinElementKind::Piece, 2, 0, cy - kSkinBottomBorder, cx, kSkinBottomBorder},
        {SkinElementKind::Piece, 3, 0, 0, kSkinSideBorder, cy},
    };
    // Images 4-9 read sizes.images[0] to [5]. A missing image is skipped, so the number of
    // placements varies with the skin.
    for (int index = 4; index <= 9; ++index) {
        const auto& size = sizes.images[static_cast<size_t>(index - 4)];
        if (!size)
            continue;
        const int w = size->width;
        const int h = size->height;
        SkinPlacement place{SkinElementKind::Image, index, 0, 0, w, h};
        // Image 4 stays at the origin, 5 goes top-right, 6 bottom-right and 7 bottom-left. Image 8
        // sits at (6, 5), and image 9 sits 10 pixels in from the right at y 30.
        switch (index) {
        case 4: break;
        case 5: place.x = cx - w; break;
        case 6:
            place.x = cx - w;
            place.y = cy - h;
            break;
        case 7: place.y = cy - h; break;
        case 8:
            place.x = 6;
            place.y = 5;
            break;
        case 9:
            place.x = cx - w - 10;
            place.y = 30;
            break;
        }
        places.push_back(place);
    }
    if (parts == FrameParts::All) {
        // At most five buttons are placed, each at a fixed distance from the right edge. For
        // example, with cx 800, button 0 is at x 675. Buttons 2 and 3 share offset 74, so they
        // take the same spot.
        for (size_t index = 0; index < sizes.buttons.size() && index < kButtonOffsets.size(); ++index) {
            const auto& size = sizes.buttons[index];
            if (size)
                places.push_back({SkinElementKind::Button, static_cast<int>(index), cx - kButtonOffsets[index], 1,
                                  size->width, size->height});
        }
    }
    return places;
}

FrameLayoutPlan PlanFrameLayout(int cx, int cy, bool winHaveCaption, bool maximized, const FrameSkinSizes& sizes)
{
    FrameLayoutPlan plan;
    // A size without area returns an empty plan: no page size call, no placements and no work-area
    // fit.
    if (cx <= 0 || cy <= 0)
        return plan;
    plan.pageSizeArguments = {std::to_string(cx), std::to_string(cy)};
    if (winHaveCaption)
        plan.placements = FrameSkinPlacements(cx, cy, sizes, FrameParts::All);
    // The work-area fit follows maximized, whether or not the skin was placed.
    plan.fitToWorkArea = maximized;
    return plan;
}

ClientPoint MoreMenuOrigin(int buttonLeft, int buttonHeight)
{
    // A button placed at y 1 with height h ends at h + 1, so the menu starts right below it.
    return {buttonLeft, buttonHeight + 1};
}

} // namespace telvara
