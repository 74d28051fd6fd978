// Tests of kw_wnd2's handlers: creation, paint, size and redraw through a fake host window.
#include <gtest/gtest.h>

#include "tests/ui/FakeHostWindow.h"
#include "tests/ui/CountingWindow.h"
#include "tests/ui/PixelTools.h"
#include "ui/window/ImageSprite.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace telvara {
namespace {

using testing::Argb;
using testing::CountingWindow;
using testing::PixelAt;

class WindowFixture : public ::testing::Test {
protected:
    Renderer renderer;
    CountingWindow window{renderer};
    testing::FakeHostWindow host;
};

TEST_F(WindowFixture, CreationNeedsAWindow)
{
    EXPECT_EQ(window.OnCreate(nullptr), -1);
    EXPECT_EQ(window.OnCreate(&host), 0);
    EXPECT_EQ(renderer.ImageSize(window.BackBuffer()), (Size{1, 1}));
    EXPECT_EQ(window.OnEraseBackground(), 1);
}

TEST_F(WindowFixture, PaintPostsRedrawUnlessManual)
{
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnPaint();
    ASSERT_EQ(host.posted.size(), 1u);
    EXPECT_EQ(host.posted[0], (testing::PostedMessage{kRedrawMessage, 1, 0}));
    window.SetManualRedraw(true);
    window.OnPaint();
    EXPECT_EQ(host.posted.size(), 1u);
}

TEST_F(WindowFixture, ZeroSizeKeepsTheBackBuffer)
{
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnSize(40, 30);
    EXPECT_EQ(renderer.ImageSize(window.BackBuffer()), (Size{40, 30}));
    window.OnSize(0, 30);
    EXPECT_EQ(renderer.ImageSize(window.BackBuffer()), (Size{40, 30}));
}

TEST_F(WindowFixture, FirstRedrawDrawsEverythingThenOnlyWhatChanged)
{
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnSize(40, 30);
    const int image = renderer.AddImage(
        testing::ColumnImage(20, 10, [](int x) { return x < 10 ? Argb(255, 255, 0, 0) : Argb(255, 0, 0, 255); }));
    ImageSprite sprite;
    window.GetSurface().AddSprite(sprite, 1);
    sprite.SetImage(image, 2);
    sprite.SetPosition(5, 5);

    // A paint before any content still draws the scene, over the whole client area.
    window.OnRedraw(1);
    EXPECT_EQ(window.scenes, 1);
    ASSERT_EQ(host.presented.size(), 1u);
    EXPECT_EQ(host.presented[0], (std::vector<Rect>{{0, 0, 40, 30}}));
    EXPECT_EQ(PixelAt(window.BackBufferSurface(), 5, 5), Argb(255, 255, 0, 0));
    EXPECT_EQ(PixelAt(window.BackBufferSurface(), 0, 0), Argb(255, 255, 255, 255));
    EXPECT_TRUE(window.GetDirtyRegion().IsEmpty());

    // A paint with content presents without drawing.
    window.OnRedraw(1);
    EXPECT_EQ(window.scenes, 1);

    sprite.SetState(1);
    window.OnRedraw(0);
    EXPECT_EQ(window.scenes, 2);
    EXPECT_EQ(host.presented.back(), (std::vector<Rect>{{5, 5, 15, 15}}));
    EXPECT_EQ(PixelAt(window.BackBufferSurface(), 14, 14), Argb(255, 0, 0, 255));
}

// A paint that arrives between a sprite's change and the redraw it asked for must not use up
// the change: the window would keep the old picture until something else changes.
TEST_F(WindowFixture, PaintBeforeAPendingRedrawStillDrawsTheChange)
{
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnSize(20, 20);
    const int red = renderer.AddImage(testing::ColumnImage(4, 4, [](int) { return Argb(255, 255, 0, 0); }));
    const int blue = renderer.AddImage(testing::ColumnImage(4, 4, [](int) { return Argb(255, 0, 0, 255); }));
    ImageSprite sprite;
    window.GetSurface().AddSprite(sprite, 1);
    sprite.SetImage(red, 1);
    window.OnRedraw(0);
    ASSERT_EQ(PixelAt(window.BackBufferSurface(), 1, 1), Argb(255, 255, 0, 0));

    for (uintptr_t order : {0u, 1u}) {
        SCOPED_TRACE(order == 0 ? "paint first" : "change first");
        const int next = (order == 0) ? blue : red;
        const uint32_t expected = (order == 0) ? Argb(255, 0, 0, 255) : Argb(255, 255, 0, 0);
        host.posted.clear();
        if (order == 0)
            window.OnPaint();
        sprite.SetImage(next, 1);
        if (order == 1)
            window.OnPaint();
        // The messages run in the order they were posted, as the window's queue runs them.
        ASSERT_EQ(host.posted.size(), 2u);
        for (const testing::PostedMessage& message : host.posted)
            window.OnRedraw(message.wParam);
        EXPECT_EQ(PixelAt(window.BackBufferSurface(), 1, 1), expected);
        EXPECT_TRUE(window.GetDirtyRegion().IsEmpty());
    }
}

TEST_F(WindowFixture, HiddenSpriteIsClearedToTheBackground)
{
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnSize(20, 20);
    const int image = renderer.AddImage(testing::ColumnImage(4, 4, [](int) { return Argb(255, 0, 255, 0); }));
    ImageSprite sprite;
    window.GetSurface().AddSprite(sprite, 1);
    sprite.SetImage(image, 1);
    window.OnRedraw(0);
    ASSERT_EQ(PixelAt(window.BackBufferSurface(), 1, 1), Argb(255, 0, 255, 0));
    sprite.SetVisible(false);
    window.OnRedraw(0);
    EXPECT_EQ(PixelAt(window.BackBufferSurface(), 1, 1), Argb(255, 255, 255, 255));
}

// On a screen of scale factor 2 the window is laid out in logical pixels and its back buffer
// holds four device pixels for each: the 1x art is doubled pixel for pixel, never smoothed.
TEST_F(WindowFixture, ScaledScreenGetsADeviceResolutionBackBufferWithTheSameLayout)
{
    host.scale = 2;
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnSize(20, 10);
    EXPECT_EQ(renderer.ImageSize(window.BackBuffer()), (Size{20, 10}));
    cairo_surface_t* back = window.BackBufferSurface();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(back), 40);
    EXPECT_EQ(cairo_image_surface_get_height(back), 20);

    const uint32_t red = Argb(255, 255, 0, 0);
    const uint32_t blue = Argb(255, 0, 0, 255);
    const int image = renderer.AddImage(testing::ColumnImage(4, 3, [&](int x) { return x % 2 == 0 ? red : blue; }));
    ImageSprite sprite;
    window.GetSurface().AddSprite(sprite, 1);
    sprite.SetImage(image, 1);
    sprite.SetPosition(3, 2);
    window.OnRedraw(0);
    ASSERT_FALSE(host.presented.empty());
    EXPECT_EQ(host.presented.back(), (std::vector<Rect>{{0, 0, 20, 10}})) << "presented in logical pixels";

    // Logical column 3 + x is device columns 6 + 2x and 7 + 2x; rows 4 to 9.
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        const uint32_t expected = x % 2 == 0 ? red : blue;
        for (int y : {4, 9}) {
            EXPECT_EQ(PixelAt(back, 6 + 2 * x, y), expected);
            EXPECT_EQ(PixelAt(back, 7 + 2 * x, y), expected);
        }
    }
    EXPECT_EQ(PixelAt(back, 5, 4), Argb(255, 255, 255, 255)) << "left of the sprite";
    EXPECT_EQ(PixelAt(back, 6, 3), Argb(255, 255, 255, 255)) << "above the sprite";
    EXPECT_EQ(PixelAt(back, 14, 4), Argb(255, 255, 255, 255)) << "right of the sprite";

    // A move back to a screen of scale 1 gives a back buffer of logical size again.
    host.scale = 1;
    window.OnSize(20, 10);
    EXPECT_EQ(cairo_image_surface_get_width(window.BackBufferSurface()), 20);
    EXPECT_EQ(renderer.ImageSize(window.BackBuffer()), (Size{20, 10}));
}

TEST_F(WindowFixture, PrintClientCopiesTheCurrentPicture)
{
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnSize(8, 8);
    window.SetBackgroundColour(Rgb(10, 20, 30));
    window.OnRedraw(0);
    SurfacePtr copy = MakeImageSurface(8, 8);
    ContextPtr cr(cairo_create(copy.get()));
    window.OnPrintClient(cr.get());
    window.OnPrintClient(nullptr);
    EXPECT_EQ(PixelAt(copy.get(), 7, 7), Argb(255, 10, 20, 30));
}

// A child covering the middle of the window: the back buffer keeps only the frame around it, a
// sprite across the covered area is drawn where it shows, and the copy leaves the middle alone.
TEST_F(WindowFixture, CoveredAreaKeepsOnlyTheFrameAroundIt)
{
    ASSERT_EQ(window.OnCreate(&host), 0);
    window.OnSize(20, 16);
    window.SetCoveredArea(Rect{3, 5, 17, 12});
    EXPECT_EQ(window.BackBufferSurface(), nullptr) << "no picture of the whole window";
    EXPECT_EQ(renderer.ImageSize(window.BackBuffer()), (Size{20, 16}));

    const uint32_t red = Argb(255, 255, 0, 0);
    const int image = renderer.AddImage(testing::ColumnImage(20, 16, [&](int) { return red; }));
    ImageSprite sprite;
    window.GetSurface().AddSprite(sprite, 1);
    sprite.SetImage(image, 1);
    sprite.SetPosition(0, 0);
    window.SetBackgroundColour(Rgb(10, 20, 30));
    window.OnRedraw(0);

    const uint32_t untouched = Argb(255, 1, 2, 3);
    SurfacePtr copy = MakeImageSurface(20, 16);
    testing::Fill(copy.get(), untouched);
    ContextPtr cr(cairo_create(copy.get()));
    window.OnPrintClient(cr.get());
    cairo_surface_flush(copy.get());
    const struct {
        int x, y;
        bool covered;
    } points[] = {{0, 0, false},   {19, 4, false}, {2, 8, false}, {17, 8, false}, {10, 12, false},
                  {19, 15, false}, {3, 5, true},   {10, 8, true}, {16, 11, true}};
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(PixelAt(copy.get(), p.x, p.y), p.covered ? untouched : red);
    }

    // Without a covered area the whole picture is kept again.
    window.SetCoveredArea(Rect{});
    ASSERT_NE(window.BackBufferSurface(), nullptr);
    window.OnRedraw(0);
    EXPECT_EQ(PixelAt(window.BackBufferSurface(), 10, 8), red);
}

} // namespace
} // namespace telvara
