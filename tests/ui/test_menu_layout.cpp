// Tests of menu preparation, item measuring, mnemonics and the menu settings.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "ui/menu/MenuChar.h"
#include "ui/menu/MenuFont.h"
#include "ui/menu/MenuMetrics.h"
#include "ui/menu/MenuSettings.h"

namespace telvara {
namespace {

// Seven pixels a byte, eight in bold, with a chosen font height.
class FakeMeasurer : public MenuTextMeasurer {
public:
    // Widths depend only on the byte count, so a multi-byte character counts once for each of its
    // bytes.
    explicit FakeMeasurer(int height) : m_height(height) {}
    int TextWidth(const std::string& text, bool bold) const override
    {
        return static_cast<int>(text.size()) * (bold ? 8 : 7);
    }
    int FontHeight() const override { return m_height; }

private:
    int m_height;
};

// The test pins these values: fonts of 12 and 16 give items of 20 and 22 and separators of 8 and
// 10, and a small font still gets 20.
TEST(MenuMetrics, ItemHeightsFollowTheFont)
{
    EXPECT_EQ(MenuItemHeight(12), 20);
    EXPECT_EQ(MenuItemHeight(16), 22);
    EXPECT_EQ(MenuItemHeight(8), 20) << "never below 20";
    EXPECT_EQ(MenuSeparatorHeight(12), 8);
    EXPECT_EQ(MenuSeparatorHeight(16), 10);
}

// Only the first ampersand goes, even when it opens a doubled pair. Everything after the first
// tab, further tabs included, is the accelerator.
TEST(MenuMetrics, SplitKeepsTextBeforeTheTabAndDropsTheFirstAmpersand)
{
    const MenuItemText parts = SplitMenuItemText("Save && E&xit\tAlt+X\tmore");
    EXPECT_EQ(parts.label, "Save & E&xit");
    EXPECT_EQ(parts.accelerator, "Alt+X\tmore");
    EXPECT_EQ(SplitMenuItemText("plain").accelerator, "");
}

// itemData packs the text width from bit 16, the accelerator width in bits 8-15 and the height in
// the low byte. Both command items get the menu's largest widths, not their own, while the
// separator stores only its height. MeasureMenuItem adds 42 to the two widths, 32 + 42 + 42, so a
// separator is 42 wide.
TEST(MenuMetrics, PreparePacksTheLargestWidthsAndHeights)
{
    Menu menu{{MenuCommand(1, "&Open\tCtrl+O"), MenuSeparatorItem(), MenuCommand(2, "E&xit", kMenuDefault)}};
    PrepareMenu(menu, FakeMeasurer(12));
    // "Exit" in bold is the widest text (32); "Ctrl+O" the widest accelerator (42).
    const uint32_t packed = 32u << 16 | 42u << 8 | 20u;
    EXPECT_EQ(menu.items[0].itemData, packed);
    EXPECT_EQ(menu.items[1].itemData, 8u);
    EXPECT_EQ(menu.items[2].itemData, packed);
    EXPECT_EQ(MeasureMenuItem(packed), (Size{32 + 42 + 42, 20}));
    EXPECT_EQ(MeasureMenuItem(menu.items[1].itemData), (Size{42, 8}));
}

TEST(MenuMetrics, SixteenPixelFontGivesTwentyTwoPixelItems)
{
    Menu menu{{MenuCommand(1, "Open")}};
    PrepareMenu(menu, FakeMeasurer(16));
    EXPECT_EQ(MeasureMenuItem(menu.items[0].itemData).height, 22);
}

// "Go" is 2 * 7 = 14 pixels and the accelerator is 40 * 7 = 280, which overflows its 8-bit field.
// Only 280 & 0xFF = 24 is kept, giving 14 + 24 + 42 = 80.
TEST(MenuMetrics, AcceleratorWiderThan255KeepsItsLowByte)
{
    Menu menu{{MenuCommand(1, "Go\t" + std::string(40, 'k'))}}; // 280 pixels
    PrepareMenu(menu, FakeMeasurer(12));
    EXPECT_EQ(MeasureMenuItem(menu.items[0].itemData).width, 14 + (280 & 0xFF) + 42);
}

// With the menu-bar flag, each item keeps its own text width plus 4 and reports height 0. File is
// 4 * 7 = 28 and Window is 6 * 7 = 42.
TEST(MenuMetrics, MenuBarItemsKeepTheirOwnWidth)
{
    Menu menu{{MenuCommand(1, "&File"), MenuCommand(2, "&Window")}};
    PrepareMenu(menu, FakeMeasurer(12), true);
    EXPECT_EQ(MeasureMenuItem(menu.items[0].itemData), (Size{28 + 4, 0}));
    EXPECT_EQ(MeasureMenuItem(menu.items[1].itemData), (Size{42 + 4, 0}));
}

// Uses the real font, so only relations are checked. The default item stores its bold width, which
// is not less than the plain width, and its height is at least 20.
TEST(MenuMetrics, DefaultItemIsMeasuredInBold)
{
    MenuFont font;
    const std::string show = "显示主窗口";
    Menu normal{{MenuCommand(1, show)}};
    Menu tray{{MenuCommand(1, show, kMenuDefault)}};
    PrepareMenu(normal, font);
    PrepareMenu(tray, font);
    EXPECT_EQ(tray.items[0].itemData >> 16, static_cast<uint32_t>(font.TextWidth(show, true)));
    EXPECT_GT(font.TextWidth(show, true), 0);
    EXPECT_GE(tray.items[0].itemData >> 16, normal.items[0].itemData >> 16);
    EXPECT_GE(MeasureMenuItem(tray.items[0].itemData).height, 20);
}

// expectedPosition is the item index, with separators counted.
struct MnemonicCase {
    const char* name;
    std::vector<std::string> texts;
    uint32_t character;
    unsigned flags;
    int expectedPosition; // -1: no match
};

class Mnemonics : public ::testing::TestWithParam<MnemonicCase> {};

// Every command gets id 1 and "-" becomes a separator. A match returns the index in the low bits
// with kMenuCharExecute shifted up 16; no match returns 0.
TEST_P(Mnemonics, FindTheItem)
{
    Menu menu;
    for (const auto& text : GetParam().texts)
        menu.items.push_back(text == "-" ? MenuSeparatorItem() : MenuCommand(1, text));
    const uint32_t result = MenuChar(GetParam().character, GetParam().flags, menu);
    if (GetParam().expectedPosition < 0)
        EXPECT_EQ(result, 0u);
    else
        EXPECT_EQ(result, static_cast<uint32_t>(GetParam().expectedPosition) | kMenuCharExecute << 16);
}

// Matching ignores case on both sides, skips doubled ampersands and any text after a tab, and
// picks the first matching item. The system-menu flag and the flags 0x0080 both give 0, as does an
// ampersand with nothing after it.
INSTANTIATE_TEST_SUITE_P(
    Rules, Mnemonics,
    ::testing::Values(MnemonicCase{"LowerCaseTyped", {"&Open", "-", "E&xit"}, 'x', 0, 2},
                      MnemonicCase{"UpperCaseTyped", {"&Open", "E&xit"}, 'X', kMenuCharPopup, 1},
                      MnemonicCase{"UpperCaseInText", {"Open", "E&Xit"}, 'x', 0, 1},
                      MnemonicCase{"DoubleAmpersandDoesNotCount", {"Save &&x"}, 'x', 0, -1},
                      MnemonicCase{"LaterSingleAmpersandCounts", {"A &&b &b"}, 'b', 0, 0},
                      MnemonicCase{"AcceleratorPartIgnored", {"Open\t&Q"}, 'q', 0, -1},
                      MnemonicCase{"FirstMatchingItemWins", {"&Apple", "&Avocado"}, 'a', 0, 0},
                      MnemonicCase{"NoMatch", {"&Open"}, 'z', 0, -1},
                      MnemonicCase{"SystemMenuRefused", {"&Open"}, 'o', kMenuCharPopup | kMenuCharSystemMenu, -1},
                      MnemonicCase{"MenuBarFlagsRefused", {"&Open"}, 'o', 0x0080, -1},
                      MnemonicCase{"AmpersandAtTheEnd", {"Open&"}, 'o', 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A doubled ampersand shows as one. A single ampersand is removed, and mnemonic gets the index of
// the next character in the stripped text: 8 for the x of "Save & Exit". When there is none it
// gets -1, overwriting the earlier value.
TEST(MenuFontText, StripMnemonicsShowsDoubledAmpersands)
{
    int mnemonic = -1;
    EXPECT_EQ(StripMnemonics("Save && E&xit", mnemonic), "Save & Exit");
    EXPECT_EQ(mnemonic, 8);
    EXPECT_EQ(StripMnemonics("None &&", mnemonic), "None &");
    EXPECT_EQ(mnemonic, -1);
}

// Each test gets its own temporary folder. m_temp is declared before folder, so Root() is read
// after the temporary folder exists.
class ProfileFolder : public ::testing::Test {
protected:
    testing::TempFolder m_temp{"telvara-menu"};
    std::filesystem::path folder = m_temp.Root();
};

// Every key except ShowGradientSel is read from [MenuXP], and ShowGradientSel is read from
// [MenuEx]. A GradientStart of -1 makes StartColour return the colour passed in. GradientEnd 255
// reads as Rgb(255, 0, 0), with red in the low byte.
TEST_F(ProfileFolder, SettingsComeFromTheirSections)
{
    const auto path = folder / "telvara.ini";
    // ShowGradientSel in the wrong section must not count.
    std::ofstream(path) << "[MenuXP]\nShowGradient=0\nShowGradientSel=0\nGradientStart=-1\nGradientEnd=255\n"
                           "GradientWidth=40\n[MenuEx]\nShowGradientSel=1\n";
    const MenuSettings s = MenuSettings::Load(path.string());
    EXPECT_FALSE(s.showGradient);
    EXPECT_TRUE(s.showGradientSelection);
    EXPECT_EQ(s.StartColour(Rgb(1, 2, 3)), Rgb(1, 2, 3));
    EXPECT_EQ(s.EndColour(Rgb(1, 2, 3)), Rgb(255, 0, 0));
    EXPECT_EQ(s.gradientWidth, 40);
}

TEST_F(ProfileFolder, MissingProfileGivesTheDefaults)
{
    // An absent file still loads. The values below are what Load gives then, and StartColour
    // ignores the 0 passed in.
    const MenuSettings s = MenuSettings::Load((folder / "absent.ini").string());
    EXPECT_TRUE(s.showGradient);
    EXPECT_TRUE(s.showGradientSelection);
    EXPECT_EQ(s.StartColour(0), Rgb(34, 125, 240));
    EXPECT_EQ(s.EndColour(0), Rgb(228, 242, 254));
    EXPECT_EQ(s.gradientWidth, 30);
}

TEST(MenuSettingsPath, FollowsTheConfigurationHome)
{
    // An absolute XDG_CONFIG_HOME is used as it is. Once it is relative, HOME plus .config takes
    // its place.
    testing::ScopedEnvironment environment("XDG_CONFIG_HOME", "/srv/conf");
    EXPECT_EQ(ApplicationProfilePath(), "/srv/conf/telvara/telvara.ini");
    environment.Set("XDG_CONFIG_HOME", "relative");
    environment.Set("HOME", "/home/u");
    EXPECT_EQ(ApplicationProfilePath(), "/home/u/.config/telvara/telvara.ini") << "a relative folder is ignored";
}

} // namespace
} // namespace telvara
