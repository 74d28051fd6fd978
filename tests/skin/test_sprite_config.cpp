// Tests of the sprite configuration file: keys, defaults, counts and limits.
#include <filesystem>

#include <gtest/gtest.h>

#include "ui/skin/SpriteConfig.h"
#include "tests/skin/SkinTestSupport.h"

namespace telvara {
namespace {

// Checks that each key of the [Skin], [img1], [txt1] and [btn1] sections reaches its entry field;
// some keys land under other names: rop in blitMode, tex in text, fontType in fontFace, ctrlId in
// controlId.
TEST(SpriteConfig, ReadsEveryKey)
{
    testing::TempSkinFolder folder;
    const std::string path = folder.Config(R"([Skin]
SkinPath=red/
[SetCount]
ImgCount=1
TxtCount=1
BtnCount=1
[img1]
path=bar.png
desc=top bar
bltType=2
rop=1
posX=-3
posY=4
stateCount=2
currentState=1
zorder=7
visible=1
[txt1]
tex=Telvara
fontType=Sans
desc=title
posX=10
posY=11
height=16
weight=700
colorR=10
colorG=20
colorB=30
zorder=9
visible=1
[btn1]
path=close.png
desc=close
posX=700
posY=1
stateCount=4
ctrlId=404
rop=0
zorder=12
visible=1
)");
    SpriteConfig config;
    ASSERT_TRUE(config.Load(path));
    // SkinPath comes back exactly as written, trailing slash included.
    EXPECT_EQ(config.SkinFolder(), "red/");
    ASSERT_EQ(config.GetImgCount(), 1);
    // Entries are indexed from 0 while their sections are numbered from 1, so [img1] is
    // Images()[0].
    const ImageEntry& img = config.Images()[0];
    EXPECT_EQ(img.path, "bar.png");
    EXPECT_EQ(img.description, "top bar");
    EXPECT_EQ(img.bltType, 2);
    EXPECT_EQ(img.blitMode, 1);
    // A negative position is kept as it is, not clamped to zero.
    EXPECT_EQ(img.x, -3);
    EXPECT_EQ(img.y, 4);
    EXPECT_EQ(img.stateCount, 2);
    EXPECT_EQ(img.currentState, 1);
    EXPECT_EQ(img.zOrder, 7);
    EXPECT_TRUE(img.visible);
    ASSERT_EQ(config.GetTxtCount(), 1);
    const TextEntry& txt = config.Texts()[0];
    EXPECT_EQ(txt.text, "Telvara");
    EXPECT_EQ(txt.fontFace, "Sans");
    EXPECT_EQ(txt.description, "title");
    EXPECT_EQ(txt.x, 10);
    EXPECT_EQ(txt.y, 11);
    EXPECT_EQ(txt.height, 16);
    EXPECT_EQ(txt.weight, 700);
    // The three colour keys are combined into one value, compared through Rgb.
    EXPECT_EQ(txt.colour, Rgb(10, 20, 30));
    EXPECT_EQ(txt.zOrder, 9);
    EXPECT_TRUE(txt.visible);
    ASSERT_EQ(config.GetBtnCount(), 1);
    const ButtonEntry& btn = config.Buttons()[0];
    EXPECT_EQ(btn.path, "close.png");
    EXPECT_EQ(btn.description, "close");
    EXPECT_EQ(btn.x, 700);
    EXPECT_EQ(btn.y, 1);
    EXPECT_EQ(btn.stateCount, 4);
    EXPECT_EQ(btn.controlId, 404);
    EXPECT_EQ(btn.blitMode, 0);
    EXPECT_EQ(btn.zOrder, 12);
    EXPECT_TRUE(btn.visible);
}

// Only the counts are given, so [img1], [txt1] and [btn1] are absent, yet one entry of each kind
// still exists and holds every default value.
TEST(SpriteConfig, MissingKeysTakeTheirDefaults)
{
    testing::TempSkinFolder folder;
    SpriteConfig config;
    ASSERT_TRUE(config.Load(folder.Config("[SetCount]\nImgCount=1\nTxtCount=1\nBtnCount=1\n")));
    // Without a [Skin] section the skin folder is an empty string.
    EXPECT_EQ(config.SkinFolder(), "");
    const ImageEntry& img = config.Images()[0];
    EXPECT_EQ(img.bltType, 0);
    // Images and buttons share the default blit mode 3, while bltType defaults to 0 and visible to
    // false.
    EXPECT_EQ(img.blitMode, 3);
    EXPECT_EQ(img.stateCount, 1);
    EXPECT_EQ(img.zOrder, 1);
    EXPECT_FALSE(img.visible);
    const TextEntry& txt = config.Texts()[0];
    EXPECT_EQ(txt.fontFace, "宋体");
    EXPECT_EQ(txt.height, 12);
    EXPECT_EQ(txt.weight, 400);
    EXPECT_EQ(txt.colour, Rgb(255, 255, 255));
    const ButtonEntry& btn = config.Buttons()[0];
    // Without ctrlId a button entry takes 7000.
    EXPECT_EQ(btn.controlId, 7000);
    EXPECT_EQ(btn.blitMode, 3);
    EXPECT_EQ(btn.stateCount, 1);
}

// A section beyond the count, here [img3] with ImgCount=2, is never read.
TEST(SpriteConfig, OnlyCountedSectionsAreRead)
{
    testing::TempSkinFolder folder;
    SpriteConfig config;
    ASSERT_TRUE(config.Load(
        folder.Config("[SetCount]\nImgCount=2\n[img1]\npath=a.png\n[img2]\npath=b.png\n[img3]\npath=c.png\n")));
    ASSERT_EQ(config.GetImgCount(), 2);
    EXPECT_EQ(config.Images()[1].path, "b.png");
}

// value is the text written after each count key; expected is the count that all three getters
// must then report.
struct CountCase {
    const char* value;
    int expected;
};

class CountValues : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountValues, GiveTheEntryCount)
{
    testing::TempSkinFolder folder;
    SpriteConfig config;
    // The same text is used for ImgCount, TxtCount and BtnCount, so one case checks all three
    // counts.
    ASSERT_TRUE(config.Load(folder.Config(std::string("[SetCount]\nImgCount=") + GetParam().value +
                                          "\nTxtCount=" + GetParam().value + "\nBtnCount=" + GetParam().value + "\n")));
    EXPECT_EQ(config.GetImgCount(), GetParam().expected);
    EXPECT_EQ(config.GetTxtCount(), GetParam().expected);
    EXPECT_EQ(config.GetBtnCount(), GetParam().expected);
}

// Negative and non-numeric counts give 0, and 2000000000 is cut down to kMaxSpriteEntries.
INSTANTIATE_TEST_SUITE_P(Counts, CountValues,
                         ::testing::Values(CountCase{"-3", 0}, CountCase{"0", 0}, CountCase{"3", 3},
                                           CountCase{"2000000000", kMaxSpriteEntries}, CountCase{"many", 0}));

// Each colour key keeps only its low eight bits: 300 is 256 + 44, so 44, and -1 has all low bits
// set, so 255.
TEST(SpriteConfig, ColourKeepsTheLowByte)
{
    testing::TempSkinFolder folder;
    SpriteConfig config;
    ASSERT_TRUE(config.Load(folder.Config("[SetCount]\nTxtCount=1\n[txt1]\ncolorR=300\ncolorG=-1\ncolorB=0\n")));
    EXPECT_EQ(config.Texts()[0].colour, Rgb(44, 255, 0));
}

TEST(SpriteConfig, MissingFileIsNotLoaded)
{
    testing::TempSkinFolder folder;
    SpriteConfig config;
    EXPECT_FALSE(config.Load((folder.Root() / "absent.ini").string()));
    // A path naming a folder fails like a path naming nothing.
    EXPECT_FALSE(config.Load(folder.Root().string())) << "a folder is not a configuration";
}

TEST(SpriteConfig, ReadOnlyFileIsRead)
{
    testing::TempSkinFolder folder;
    const std::string path = folder.Config("[Skin]\nSkinPath=blue/\n[SetCount]\nBtnCount=1\n");
    // Only read bits remain for each class, so a Load that needed write access would fail here.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    SpriteConfig config;
    EXPECT_TRUE(config.Load(path));
    EXPECT_EQ(config.SkinFolder(), "blue/");
    EXPECT_EQ(config.GetBtnCount(), 1);
}

} // namespace
} // namespace telvara
