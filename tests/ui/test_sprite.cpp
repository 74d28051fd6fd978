// Tests of sprites on a surface: state slices, setters and the rectangles they mark dirty.
#include <gtest/gtest.h>

#include "tests/ui/FakeHostWindow.h"
#include "tests/ui/PixelTools.h"
#include "ui/window/DirtyRegion.h"
#include "ui/window/ImageSprite.h"
#include "ui/window/Renderer.h"
#include "ui/window/Surface.h"
#include "ui/window/TextSprite.h"

namespace telvara {
namespace {

using testing::Argb;
using testing::PixelAt;

// The state image's column x belongs to state x / 30; for example, column 65 gives state 2, blue.
constexpr uint32_t kStateColours[3] = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255)};

class SpriteFixture : public ::testing::Test {
protected:
    // Surface is built from renderer and dirty, which are declared above it so both exist first.
    SpriteFixture() : surface(renderer, dirty)
    {
        // The 200 × 100 client size matches the blank target the sprites are drawn into.
        dirty.SetClientSize(200, 100);
        // A 90-pixel image of three states, each 30 pixels of one colour.
        threeStates = renderer.AddImage(testing::ColumnImage(90, 10, [](int x) { return kStateColours[x / 30]; }));
        target = renderer.CreateBlankImage(200, 100);
    }

    Renderer renderer;
    DirtyRegion dirty;
    Surface surface;
    int threeStates = -1;
    int target = -1;
};

TEST_F(SpriteFixture, ThreeStateImageDrawsThirtyPixelSlices)
{
    ImageSprite sprite;
    surface.AddSprite(sprite, 1);
    // Three states split the 90-pixel width: 90 / 3 = 30 wide, at the full 10 high.
    sprite.SetImage(threeStates, 3);
    EXPECT_EQ(sprite.Width(), 30);
    EXPECT_EQ(sprite.Height(), 10);

    sprite.SetPosition(5, 5);
    // The states run out of order so that each draw must replace the previous slice.
    for (int state : {0, 2, 1}) {
        sprite.SetState(state);
        surface.Draw(target);
        cairo_surface_t* out = renderer.ImageSurface(target);
        // Every pixel of the 30-pixel sprite comes from the state's slice (state 2: x 60..90).
        EXPECT_EQ(PixelAt(out, 5, 5), kStateColours[state]) << "state " << state;
        // At 5,5 with size 30 × 10, the sprite's last pixel is 5 + 29 = 34, 5 + 9 = 14. x 35 is
        // the first column past it, still zero in the blank target.
        EXPECT_EQ(PixelAt(out, 34, 14), kStateColours[state]) << "state " << state;
        EXPECT_EQ(PixelAt(out, 35, 5), 0u) << "nothing right of the sprite";
    }
}

TEST_F(SpriteFixture, StateOutsideTheCountIsIgnored)
{
    ImageSprite sprite;
    surface.AddSprite(sprite, 1);
    sprite.SetImage(threeStates, 3);
    sprite.SetState(1);
    // 3 equals the count, and −1 and 7 are out of range; each leaves state 1 in place.
    for (int bad : {3, -1, 7}) {
        sprite.SetState(bad);
        EXPECT_EQ(sprite.State(), 1) << bad;
    }
}

TEST_F(SpriteFixture, NewImageWithFewerStatesFallsBackToStateZero)
{
    ImageSprite sprite;
    surface.AddSprite(sprite, 1);
    sprite.SetImage(threeStates, 3);
    sprite.SetState(2);
    // Two states make slices 90 / 2 = 45 wide, and state 2 no longer exists, so the state resets
    // to 0.
    sprite.SetImage(threeStates, 2);
    EXPECT_EQ(sprite.State(), 0);
    EXPECT_EQ(sprite.Width(), 45);
}

TEST_F(SpriteFixture, NoImageHidesTheSprite)
{
    ImageSprite sprite;
    surface.AddSprite(sprite, 1);
    sprite.SetImage(kNoHandle, 1);
    EXPECT_FALSE(sprite.IsVisible());
}

TEST_F(SpriteFixture, MovingAVisibleSpriteMarksOldAndNewRectangles)
{
    ImageSprite sprite;
    surface.AddSprite(sprite, 1);
    sprite.SetImage(threeStates, 3);
    dirty.Clear();
    sprite.SetPosition(100, 50);
    // The sprite moves from 0,0 (size 30 × 10) to 100,50, so it marks {0,0,30,10} and
    // {100,50,130,60}.
    EXPECT_EQ(dirty.Rects(), (std::vector<Rect>{{0, 0, 30, 10}, {100, 50, 130, 60}}));
}

TEST_F(SpriteFixture, MovingAnInvisibleSpriteMarksNothing)
{
    ImageSprite sprite;
    surface.AddSprite(sprite, 1);
    sprite.SetImage(threeStates, 3);
    sprite.SetVisible(false);
    dirty.Clear();
    sprite.SetPosition(100, 50);
    EXPECT_TRUE(dirty.IsEmpty());
    EXPECT_EQ(sprite.X(), 100);
}

TEST_F(SpriteFixture, SizeChangesMarkOnlyTheStripBetweenTheEdges)
{
    ImageSprite sprite;
    surface.AddSprite(sprite, 1);
    sprite.SetImage(threeStates, 3);
    sprite.SetPosition(10, 20);
    dirty.Clear();
    // Width 30 → 50 at x 10 moves the right edge from 40 to 60. Only the strip {40,20,60,30} is
    // marked.
    sprite.SetWidth(50);
    EXPECT_EQ(dirty.Rects(), (std::vector<Rect>{{40, 20, 60, 30}}));
    dirty.Clear();
    sprite.SetHeight(4);
    // Height 10 → 4 at y 20 marks rows 24..30 across the new 50-pixel width, x 10..60.
    EXPECT_EQ(dirty.Rects(), (std::vector<Rect>{{10, 24, 60, 30}}));
    dirty.Clear();
    sprite.SetHeight(4);
    EXPECT_TRUE(dirty.IsEmpty()) << "an unchanged value marks nothing";
}

TEST_F(SpriteFixture, SpritesDrawInAscendingZOrder)
{
    const int red = renderer.AddImage(testing::ColumnImage(4, 4, [](int) { return kStateColours[0]; }));
    const int blue = renderer.AddImage(testing::ColumnImage(4, 4, [](int) { return kStateColours[2]; }));
    ImageSprite top;
    ImageSprite bottom;
    // Drawing follows the z value, not the order of adding: z 1 red first, then z 5 blue on top.
    surface.AddSprite(top, 5); // added first, drawn last
    surface.AddSprite(bottom, 1);
    top.SetImage(blue, 1);
    bottom.SetImage(red, 1);
    surface.Draw(target);
    EXPECT_EQ(PixelAt(renderer.ImageSurface(target), 1, 1), kStateColours[2]);
}

TEST_F(SpriteFixture, DestroyedSpriteLeavesTheSurface)
{
    {
        ImageSprite sprite;
        surface.AddSprite(sprite, 1);
        EXPECT_EQ(surface.SpriteCount(), 1u);
    }
    EXPECT_EQ(surface.SpriteCount(), 0u);
    // The sprite's destructor removed it from the surface, so this draw has no sprites left to
    // visit.
    surface.Draw(target); // must not touch the destroyed sprite
}

TEST_F(SpriteFixture, TextSpriteTakesTheMeasuredSize)
{
    TextSprite text;
    surface.AddSprite(text, 1);
    const int font = renderer.CreateFont(14, 0, 0, 400, "Sans");
    text.SetFont(font);
    text.SetText("Telvara");
    const Size measured = renderer.MeasureText("Telvara", font);
    EXPECT_GT(measured.width, measured.height);
    EXPECT_EQ(text.Width(), measured.width);
    EXPECT_EQ(text.Height(), measured.height);
    // Empty text measures as zero width.
    text.SetText("");
    EXPECT_EQ(text.Width(), 0);
}

} // namespace
} // namespace telvara
