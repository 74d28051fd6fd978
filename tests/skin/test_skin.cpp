// Tests of the skin: sprites built from a configuration, indexed access, reloads and tiling.
#include <gtest/gtest.h>

#include "ui/skin/Skin.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/ui/FakeHostWindow.h"
#include "tests/ui/PixelTools.h"
#include "ui/window/DirtyRegion.h"
#include "ui/window/Renderer.h"
#include "ui/window/Surface.h"

namespace telvara {
namespace {

using testing::Argb;
using testing::PixelAt;

class SkinFixture : public ::testing::Test {
protected:
    SkinFixture() : surface(renderer, dirty), skin(folder.ImagesFolder()) { dirty.SetClientSize(800, 600); }

    testing::TempSkinFolder folder;
    Renderer renderer;
    DirtyRegion dirty;
    Surface surface;
    Skin skin;
};

TEST_F(SkinFixture, BuildsPlainImagesTextsAndButtons)
{
    folder.Image("red/title.png", 40, 10, 1, 0, 0);
    folder.Image("red/close.png", 80, 20, 0, 0, 1);
    ASSERT_TRUE(skin.Load(folder.Config(R"([Skin]
SkinPath=red/
[SetCount]
ImgCount=1
TxtCount=1
BtnCount=1
[img1]
path=title.png
stateCount=2
currentState=1
rop=0
posX=6
posY=5
visible=1
[txt1]
tex=Telvara
fontType=Sans
visible=1
posX=50
[btn1]
path=close.png
stateCount=4
posX=700
posY=1
visible=1
)"),
                          surface));
    ImageSprite& title = skin.GetImage(0);
    EXPECT_EQ(title.Bounds(), (Rect{6, 5, 26, 15}));
    EXPECT_EQ(title.State(), 1);
    EXPECT_EQ(title.Blit().mode, kBlitOpaque);
    EXPECT_TRUE(title.IsVisible());
    EXPECT_EQ(title.Image(), skin.ImageHandle(0));

    TextSprite& text = skin.GetText(0);
    EXPECT_EQ(text.Text(), "Telvara");
    EXPECT_EQ(text.Colour(), Rgb(255, 255, 255));
    EXPECT_GT(text.Width(), 0);
    EXPECT_EQ(text.X(), 50);

    ButtonSprite& close = skin.GetButton(0);
    EXPECT_EQ(close.Bounds(), (Rect{700, 1, 720, 21}));
    EXPECT_EQ(close.Blit().mode, kBlitAlphaBlend);
    EXPECT_EQ(close.CommandId(), 7000);
    EXPECT_EQ(surface.SpriteCount(), 3u);
}

TEST_F(SkinFixture, ButtonsWithoutIdsAreNumberedByPosition)
{
    folder.Image("b.png", 4, 4, 0, 1, 0);
    ASSERT_TRUE(skin.Load(folder.Config(R"([SetCount]
BtnCount=4
[btn1]
path=b.png
[btn2]
path=b.png
ctrlId=7005
[btn3]
path=b.png
[btn4]
path=b.png
ctrlId=404
)"),
                          surface));
    EXPECT_EQ(skin.GetButton(0).CommandId(), 7000);
    EXPECT_EQ(skin.GetButton(1).CommandId(), 7005);
    EXPECT_EQ(skin.GetButton(2).CommandId(), 7002);
    EXPECT_EQ(skin.GetButton(3).CommandId(), 404);
}

TEST_F(SkinFixture, OtherBlitTypesLoadButLeaveTheSpriteUnconfigured)
{
    folder.Image("x.png", 4, 4, 0, 1, 0);
    ASSERT_TRUE(skin.Load(folder.Config("[SetCount]\nImgCount=1\n[img1]\npath=x.png\nbltType=1\nposX=9\nvisible=1\n"),
                          surface));
    EXPECT_NE(skin.ImageHandle(0), kNoHandle);
    EXPECT_EQ(skin.GetImage(0).Image(), kNoHandle);
    EXPECT_EQ(skin.GetImage(0).X(), 0);
    const int target = renderer.CreateBlankImage(10, 10);
    surface.Draw(target);
    EXPECT_EQ(PixelAt(renderer.ImageSurface(target), 0, 0), 0u) << "draws nothing";
}

TEST_F(SkinFixture, MissingConfigurationBuildsNothing)
{
    EXPECT_FALSE(skin.Load((folder.Root() / "none.ini").string(), surface));
    EXPECT_EQ(surface.SpriteCount(), 0u);
    EXPECT_FALSE(skin.HasButton(0));
}

TEST_F(SkinFixture, MissingImageHidesItsSprite)
{
    ASSERT_TRUE(skin.Load(folder.Config("[SetCount]\nBtnCount=1\n[btn1]\npath=gone.png\nvisible=1\n"), surface));
    EXPECT_EQ(skin.ButtonImageHandle(0), kNoHandle);
    EXPECT_FALSE(skin.GetButton(0).IsVisible());
}

struct IndexCase {
    const char* kind;
    int index;
    const char* expectedText;
};

class OutOfRangeIndex : public SkinFixture, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(OutOfRangeIndex, ReportsTheAssertionAndReturnsADetachedSprite)
{
    folder.Image("b.png", 4, 4, 0, 1, 0);
    ASSERT_TRUE(
        skin.Load(folder.Config("[SetCount]\nImgCount=1\nTxtCount=1\nBtnCount=1\n[btn1]\npath=b.png\n"), surface));
    testing::AssertionCapture capture;
    const std::string kind = GetParam().kind;
    Sprite* sprite = nullptr;
    if (kind == "img")
        sprite = &skin.GetImage(GetParam().index);
    else if (kind == "txt")
        sprite = &skin.GetText(GetParam().index);
    else if (kind == "btn")
        sprite = &skin.GetButton(GetParam().index);
    else
        sprite = &skin.SetButtonOwner(GetParam().index, nullptr);
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_EQ(capture.texts[0], GetParam().expectedText);
    EXPECT_EQ(sprite->GetSurface(), nullptr);
    sprite->SetPosition(3, 3); // harmless
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OutOfRangeIndex,
    ::testing::Values(
        IndexCase{"img", 1,
                  "Assertion failed: img_id < GetSpriteConfig().GetImgCount(), file public\\skin\\skin, line 521\n"},
        IndexCase{"txt", 5,
                  "Assertion failed: txt_id < GetSpriteConfig().GetTxtCount(), file public\\skin\\skin, line 527\n"},
        IndexCase{"btn", 1,
                  "Assertion failed: btn_id < GetSpriteConfig().GetBtnCount(), file public\\skin\\skin, line 533\n"},
        IndexCase{"btn", -1,
                  "Assertion failed: btn_id < GetSpriteConfig().GetBtnCount(), file public\\skin\\skin, line 533\n"},
        IndexCase{"owner", 2, "Assertion failed: btn_id < GetBtnCount(), file public\\skin\\skin, line 590\n"}));

TEST_F(SkinFixture, InRangeAccessReportsNothing)
{
    folder.Image("b.png", 4, 4, 0, 1, 0);
    ASSERT_TRUE(skin.Load(folder.Config("[SetCount]\nBtnCount=1\n[btn1]\npath=b.png\n"), surface));
    testing::AssertionCapture capture;
    testing::FakeHostWindow window;
    EXPECT_EQ(&skin.SetButtonOwner(0, &window), &skin.GetButton(0));
    EXPECT_EQ(skin.GetButton(0).Owner(), &window);
    EXPECT_TRUE(capture.texts.empty());
}

TEST_F(SkinFixture, ReloadSwitchesImagesToTheThemeFolder)
{
    folder.Image("red/title.png", 4, 4, 1, 0, 0);
    folder.Image("red/btn.png", 8, 4, 1, 0, 0);
    folder.Image("red/logo.png", 4, 4, 1, 0, 0);
    folder.Image("blue/title.png", 6, 4, 0, 0, 1);
    folder.Image("blue/btn.png", 8, 4, 0, 0, 1);
    // blue/logo.png is missing: the red one stays.
    ASSERT_TRUE(skin.Load(folder.Config(R"([Skin]
SkinPath=red\
[SetCount]
ImgCount=2
BtnCount=1
[img1]
path=title.png
visible=1
rop=0
[img2]
path=logo.png
visible=1
rop=0
posX=20
[btn1]
path=btn.png
stateCount=2
visible=1
rop=0
posX=40
)"),
                          surface));
    const int logoBefore = skin.ImageHandle(1);
    skin.ReloadImages("blue/", surface);
    EXPECT_EQ(skin.GetImage(0).Width(), 6);
    EXPECT_EQ(skin.ImageHandle(1), logoBefore);
    EXPECT_TRUE(skin.GetImage(1).IsVisible());
    EXPECT_EQ(skin.GetSpriteConfig().SkinFolder(), "red\\");

    const int target = renderer.CreateBlankImage(60, 10);
    surface.Draw(target);
    cairo_surface_t* out = renderer.ImageSurface(target);
    EXPECT_EQ(PixelAt(out, 1, 1), Argb(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(out, 21, 1), Argb(255, 255, 0, 0));
    EXPECT_EQ(PixelAt(out, 41, 1), Argb(255, 0, 0, 255));
}

TEST_F(SkinFixture, TiledImageRepeatsItsSource)
{
    // A 3 x 2 source: red, green, blue columns.
    const auto path = folder.Root() / "images" / "bar.png";
    {
        SurfacePtr source = testing::ColumnImage(3, 2, [](int x) {
            const uint32_t colours[3] = {Argb(255, 255, 0, 0), Argb(255, 0, 255, 0), Argb(255, 0, 0, 255)};
            return colours[x];
        });
        ASSERT_EQ(cairo_surface_write_to_png(source.get(), path.c_str()), CAIRO_STATUS_SUCCESS);
    }
    ASSERT_TRUE(skin.Load(
        folder.Config("[SetCount]\nImgCount=2\n[img1]\npath=bar.png\nbltType=2\n[img2]\npath=bar.png\n"), surface));
    EXPECT_FALSE(skin.BuildTiledImage(2, 10, 10, surface, 0, 0));
    EXPECT_TRUE(skin.BuildTiledImage(1, 10, 10, surface, 0, 0)) << "not tiled: nothing built, still true";
    EXPECT_EQ(skin.GetImage(1).Width(), 3);

    ASSERT_TRUE(skin.BuildTiledImage(0, 7, 5, surface, 2, 3));
    ImageSprite& bar = skin.GetImage(0);
    EXPECT_EQ(bar.Bounds(), (Rect{2, 3, 9, 8}));
    cairo_surface_t* tiled = renderer.ImageSurface(bar.Image());
    EXPECT_EQ(PixelAt(tiled, 3, 0), Argb(255, 255, 0, 0));
    EXPECT_EQ(PixelAt(tiled, 5, 4), Argb(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(tiled, 6, 4), Argb(255, 255, 0, 0)) << "last partial column filled";

    const int first = bar.Image();
    ASSERT_TRUE(skin.BuildTiledImage(0, 12, 5, surface, 0, 0));
    EXPECT_EQ(renderer.ImageSurface(first), nullptr) << "the previous tiled image is released";
    EXPECT_EQ(bar.Width(), 12);
}

} // namespace
} // namespace telvara
