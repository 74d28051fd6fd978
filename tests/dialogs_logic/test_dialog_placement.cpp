// Where page dialogs go on the screen and where they can be dragged.
#include "dialogs/logic/DialogPlacement.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

TEST(DialogPlacement, CentredAndMovedByTheOffsets)
{
    struct Case {
        DialogPlacement placement;
        DialogSizing sizing;
        Rect expected;
    };
    // Each position is the screen minus the placement's size, halved with truncation, plus the
    // offset: (1280 - 400) / 2 = 440 and (800 - 300) / 2 = 250. The sizing then adds or takes one
    // pixel from the size only. The row with offset (-5, 7) shows the centring uses the
    // placement's size, not the shown size: 879 / 2 = 439, minus 5, gives 434. An empty placement
    // is centred at 640, 400, and the shown size never drops below 1.
    const Case cases[] = {
        {{{0, 0}, {400, 300}}, DialogSizing::OnePixelLarger, Rect::FromSize(440, 250, 401, 301)},
        {{{0, 0}, {400, 300}}, DialogSizing::OnePixelSmaller, Rect::FromSize(440, 250, 399, 299)},
        {{{20, -30}, {400, 300}}, DialogSizing::OnePixelLarger, Rect::FromSize(460, 220, 401, 301)},
        {{{-5, 7}, {401, 301}}, DialogSizing::OnePixelSmaller, Rect::FromSize(434, 256, 400, 300)},
        // Larger than the screen: off the top-left edge, as the placement asks.
        {{{0, 0}, {1400, 900}}, DialogSizing::OnePixelLarger, Rect::FromSize(-60, -50, 1401, 901)},
        // An empty placement still gives a window the window system accepts.
        {{{0, 0}, {0, 0}}, DialogSizing::OnePixelSmaller, Rect::FromSize(640, 400, 1, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlaceDialog(1280, 800, c.placement, c.sizing), c.expected)
            << c.placement.offset.x << "," << c.placement.offset.y << " " << c.placement.size.width << "x"
            << c.placement.size.height;
    }
}

TEST(DialogPlacement, BrowserIsShownOnePixelPastItsRectangle)
{
    // The expected size is the third and fourth values plus one, always at the origin. The second
    // case shows the first two values are ignored, and negative values give 0 x 0.
    EXPECT_EQ(ShownBrowserGeometry({0, 0, 399, 299}), Rect::FromSize(0, 0, 400, 300));
    EXPECT_EQ(ShownBrowserGeometry({10, 20, 99, 49}), Rect::FromSize(0, 0, 100, 50));
    EXPECT_EQ(ShownBrowserGeometry({0, 0, -5, -1}), Rect::FromSize(0, 0, 0, 0));
}

TEST(DialogPlacement, CornerPlacementStaysInsideTheWorkArea)
{
    // The dialog's bottom-right corner sits on the work area's: 1280 - 300 = 980 and 770 - 200 =
    // 570. With the area at (100, 30), 100 + 1180 - 300 = 980 and 30 + 770 - 200 = 600.
    EXPECT_EQ(PlaceInCorner(0, 0, 1280, 770, 300, 200), Rect::FromSize(980, 570, 300, 200));
    EXPECT_EQ(PlaceInCorner(100, 30, 1180, 770, 300, 200), Rect::FromSize(980, 600, 300, 200));
    // A dialog larger than the work area is cut down to the area and put at its origin.
    EXPECT_EQ(PlaceInCorner(0, 0, 200, 100, 300, 200), Rect::FromSize(0, 0, 200, 100));
    // A 0 x 0 request is raised to 1 x 1 and placed on the last pixel of the area.
    EXPECT_EQ(PlaceInCorner(0, 0, 1280, 800, 0, 0), Rect::FromSize(1279, 799, 1, 1));
}

TEST(DialogPlacement, DragBandIsRowsOneToThirtyWithTheLeftButton)
{
    // Row 0 and row 31 bound the band, so both ends of the range are tested. Without the left
    // button, no row starts a drag.
    const std::pair<int, bool> rows[] = {{-1, false}, {0, false}, {1, true}, {15, true}, {30, true}, {31, false}};
    for (const auto& [y, drags] : rows) {
        EXPECT_EQ(StartsDrag(true, y), drags) << "y=" << y;
        EXPECT_FALSE(StartsDrag(false, y)) << "y=" << y;
    }
}

} // namespace
} // namespace telvara
