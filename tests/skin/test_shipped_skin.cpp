// Tests of the shipped skin: its configuration, every image in every colour theme, and the layout.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ui/skin/Skin.h"
#include "tests/support/SkinPlaces.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/FakeHostWindow.h"
#include "tools/skin-art/SkinLayout.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace telvara {
namespace {

const std::string kDemo = std::string(TELVARA_SOURCE_DIR) + "/demo";
// Theme folder names under demo/images. Each ends in a slash so it can be joined to a relative
// image path.
const char* const kThemes[] = {"red/", "green/", "blue/", "black/"};

class ShippedSkin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Load is given the window's surface, so the window is created and sized before the skin
        // loads.
        ASSERT_EQ(window.OnCreate(&host), 0);
        window.OnSize(800, 600);
        ASSERT_TRUE(skin.Load(kDemo + "/spriteConfig.ini", window.GetSurface()));
    }

    void ExpectEveryImageLoaded(const std::string& theme)
    {
        for (int i = 0; i < skin.GetImgCount(); ++i)
            EXPECT_NE(skin.ImageHandle(i), kNoHandle) << theme << " image " << i;
        for (int i = 0; i < skin.GetBtnCount(); ++i)
            EXPECT_NE(skin.ButtonImageHandle(i), kNoHandle) << theme << " button " << i;
    }

    // Declared before window, because window is built with it.
    Renderer renderer;
    kw_wnd2 window{renderer};
    testing::FakeHostWindow host;
    // Built with the images folder; ReloadImages later picks a theme within it.
    Skin skin{kDemo + "/images/"};
};

TEST_F(ShippedSkin, HasTheMainWindowsPiecesImagesAndButtons)
{
    EXPECT_EQ(skin.GetImgCount(), 10);
    EXPECT_EQ(skin.GetBtnCount(), 6);
    // The config's skin folder is used only as the label in failure messages.
    ExpectEveryImageLoaded(skin.GetSpriteConfig().SkinFolder());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(skin.GetButton(i).CommandId(), 7000 + i) << "button " << i;
        EXPECT_EQ(skin.GetButton(i).StateCount(), 4) << "normal, hover, pressed, disabled";
    }
    EXPECT_TRUE(skin.GetButton(2).IsVisible());
    EXPECT_FALSE(skin.GetButton(3).IsVisible()) << "restore starts hidden";
}

TEST_F(ShippedSkin, EveryThemeHasEveryImageInTheSameSize)
{
    // Records the button image sizes as first loaded. Every theme must match them, so switching
    // themes keeps the layout unchanged.
    std::vector<Size> sizes;
    for (int i = 0; i < skin.GetBtnCount(); ++i)
        sizes.push_back(*renderer.ImageSize(skin.ButtonImageHandle(i)));
    for (const char* theme : kThemes) {
        skin.ReloadImages(theme, window.GetSurface());
        ExpectEveryImageLoaded(theme);
        for (int i = 0; i < skin.GetBtnCount(); ++i) {
            EXPECT_EQ(*renderer.ImageSize(skin.ButtonImageHandle(i)), sizes[i]) << theme << " button " << i;
            // Also checks that the file itself exists under the theme folder, not just that some
            // handle came back.
            EXPECT_TRUE(std::filesystem::exists(kDemo + "/images/" + theme + skin.GetSpriteConfig().Buttons()[i].path));
        }
        for (const ImageEntry& entry : skin.GetSpriteConfig().Images())
            EXPECT_TRUE(std::filesystem::exists(kDemo + "/images/" + theme + entry.path)) << theme << entry.path;
    }
}

TEST_F(ShippedSkin, EveryShippedPictureDecodes)
{
    int pictures = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(kDemo + "/images")) {
        // Anything that is not a regular file is skipped; every regular file must decode.
        if (!file.is_regular_file())
            continue;
        ++pictures;
        EXPECT_NE(renderer.LoadImage(file.path().string()), kNoHandle) << file.path();
    }
    // Makes the test fail if the walk found no pictures, rather than pass with nothing checked.
    EXPECT_GT(pictures, 0);
}

TEST_F(ShippedSkin, ConfigurationMatchesTheArtGenerator)
{
    // Read in binary mode so that line endings compare byte for byte with the generator's text.
    std::ifstream in(kDemo + "/spriteConfig.ini", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), art::SpriteConfigText()) << "regenerate with telvara-skin-art demo";
}

TEST_F(ShippedSkin, LayoutFitsTheTitleBarToTheWindow)
{
    // Lays out for a 1024 x 700 window. Rect holds left, top, right and bottom.
    art::LayoutTitleBar(skin, window.GetSurface(), 1024, 700);
    EXPECT_EQ(skin.GetImage(0).Bounds(), (Rect{0, 0, 1024, art::kTopBarHeight}));
    // Image 1 is a 3-pixel strip from 1021 to 1024 over the full height. Image 2 is a 4-pixel
    // strip from 696 to 700 across the full width.
    EXPECT_EQ(skin.GetImage(1).Bounds(), (Rect{1021, 0, 1024, 700}));
    EXPECT_EQ(skin.GetImage(2).Bounds(), (Rect{0, 696, 1024, 700}));
    // Close starts at 1024 - 48 = 976 and ends at 1020, so it is 44 pixels wide with 4 pixels left
    // to the edge.
    EXPECT_EQ(skin.GetButton(4).X(), 1024 - 48);
    EXPECT_EQ(skin.GetButton(4).Bounds().right, 1024 - 4) << "close ends at the right edge";
    EXPECT_EQ(skin.GetButton(2).Bounds(), skin.GetButton(3).Bounds()) << "maximise and restore share a place";
    // Buttons 0, 1, 2 and 4 must run left to right without overlapping.
    EXPECT_LE(skin.GetButton(0).Bounds().right, skin.GetButton(1).X());
    EXPECT_LE(skin.GetButton(1).Bounds().right, skin.GetButton(2).X());
    EXPECT_LE(skin.GetButton(2).Bounds().right, skin.GetButton(4).X());
    EXPECT_EQ(skin.GetButton(5).Bounds().bottom, art::kTopBarHeight) << "the home tab opens into the page";
}

// The journeys click caption buttons where CaptionButtonPlace finds them: it must agree with the
// skin as the window loads and lays it out.
TEST_F(ShippedSkin, CaptionButtonPlacesAreWhereTheLaidOutSkinDrawsTheButtons)
{
    // Two window sizes, so that places depending on the width are checked as they move.
    for (const auto& [width, height] : {std::pair{1024, 700}, std::pair{1280, 800}}) {
        art::LayoutTitleBar(skin, window.GetSurface(), width, height);
        for (testing::CaptionButton button :
             {testing::CaptionButton::More, testing::CaptionButton::Minimise, testing::CaptionButton::Maximise,
              testing::CaptionButton::Restore, testing::CaptionButton::Close}) {
            // The enum's value is used as the skin's button index, so the two numberings must
            // agree.
            const int id = static_cast<int>(button);
            SCOPED_TRACE(::testing::Message() << "button " << id << " at " << width << " x " << height);
            const auto place = testing::CaptionButtonPlace(kDemo, button, width, height);
            ASSERT_TRUE(place.has_value());
            const Rect drawn = skin.GetButton(id).Bounds();
            // The place gives x, y, width and height; it is turned into left, top, right and
            // bottom to compare with Bounds.
            EXPECT_EQ((Rect{place->x, place->y, place->x + place->width, place->y + place->height}), drawn);
        }
    }
}

// The journeys click the caption band where CaptionStretchPlace finds it plain: inside the band,
// clear of every image and button the window lays out in it.
TEST_F(ShippedSkin, TheCaptionStretchIsInTheBandAndClearOfItsImagesAndButtons)
{
    for (const auto& [width, height] : {std::pair{1024, 700}, std::pair{1280, 800}}) {
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        art::LayoutTitleBar(skin, window.GetSurface(), width, height);
        const auto place = testing::CaptionStretchPlace(kDemo, width, height);
        ASSERT_TRUE(place.has_value());
        const Rect stretch{place->x, place->y, place->x + place->width, place->y + place->height};
        // The stretch must be more than 100 pixels wide and span exactly the band's height from
        // the top.
        EXPECT_GT(stretch.Width(), 100);
        EXPECT_EQ(stretch.top, 0);
        EXPECT_EQ(stretch.bottom, art::kTopBarHeight);
        // Two rects are apart when they do not overlap horizontally or the drawn one lies wholly
        // below. Nothing can lie above, since the stretch starts at 0.
        const auto apart = [&](const Rect& drawn) {
            return drawn.right <= stretch.left || drawn.left >= stretch.right || drawn.top >= stretch.bottom;
        };
        // Only images 4 to 9 are checked, and each only when the skin has it.
        for (int i = 4; i <= 9; ++i) {
            if (skin.HasImage(i)) {
                EXPECT_TRUE(apart(skin.GetImage(i).Bounds())) << "image " << i;
            }
        }
        for (int i = 0; i < skin.GetBtnCount(); ++i) {
            EXPECT_TRUE(apart(skin.GetButton(i).Bounds())) << "button " << i;
        }
    }
}

TEST(CaptionButtonPlace, NoneWithoutASkin)
{
    const testing::TempFolder empty("telvara-no-skin");
    // With no configuration in the folder, both lookups return no value instead of a place.
    EXPECT_FALSE(testing::CaptionButtonPlace(empty.Root(), testing::CaptionButton::Close, 1024, 700).has_value());
    EXPECT_FALSE(testing::CaptionStretchPlace(empty.Root(), 1024, 700).has_value());
}

} // namespace
} // namespace telvara
