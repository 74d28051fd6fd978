// Tests of the display-free description of drawn parts: the text a menu item is read as, and
// what a screen reader is told when the parts change.
#include <gtest/gtest.h>

#include "platform/access/AccessiblePart.h"
#include "platform/access/AccessibleTexts.h"
#include "platform/access/PartChanges.h"

namespace telvara {
namespace {

// An ampersand marks a mnemonic and is dropped, a doubled one stays as one, a trailing one
// vanishes, and everything from the first tab on is left out, so "\tonly accelerator" is read as
// empty.
TEST(SpokenMenuText, DropsTheMnemonicMarkerAndTheAccelerator)
{
    struct Case {
        const char* text;
        const char* spoken;
    };
    for (const Case& c : std::initializer_list<Case>{{"E&xit\tAlt+X", "Exit"},
                                                     {"&About", "About"},
                                                     {"Save && quit", "Save & quit"},
                                                     {"关于...", "关于..."},
                                                     {"trailing&", "trailing"},
                                                     {"\tonly accelerator", ""},
                                                     {"", ""}}) {
        EXPECT_EQ(SpokenMenuText(c.text), c.spoken) << c.text;
    }
}

// Every item shares one rect, so comparing lists of them never reports a move.
AccessiblePart Item(const std::string& name, bool focused = false)
{
    AccessiblePart part;
    part.role = AccessibleRole::MenuItem;
    part.name = name;
    part.rect = Rect::FromSize(3, 3, 80, 20);
    part.focused = focused;
    return part;
}

// Nameless, with every other field at its default.
AccessiblePart Separator()
{
    AccessiblePart part;
    part.role = AccessibleRole::Separator;
    return part;
}

TEST(PartChanges, NothingChangedIsEmpty)
{
    const std::vector<AccessiblePart> parts{Item("About"), Separator(), Item("exit")};
    // The flag after each list is whether the window is shown; with no parts, going from hidden to
    // shown announces nothing.
    EXPECT_TRUE(ComparePartLists(parts, true, parts, true).Empty());
    EXPECT_TRUE(ComparePartLists({}, false, {}, true).Empty());
}

TEST(PartChanges, ANewCountOrRoleRebuildsTheParts)
{
    const std::vector<AccessiblePart> two{Item("About"), Item("exit")};
    // A count change (0 to 2, 2 to 1) or a role change at one index, here item to separator at
    // index 1, means a rebuild instead of per-part changes.
    EXPECT_TRUE(ComparePartLists({}, true, two, true).rebuilt);
    EXPECT_TRUE(ComparePartLists(two, true, {Item("About")}, true).rebuilt);
    EXPECT_TRUE(ComparePartLists(two, true, {Item("About"), Separator()}, true).rebuilt);
}

TEST(PartChanges, TheFocusMovesOffTheOldItemBeforeTheNewOneGainsIt)
{
    const std::vector<AccessiblePart> before{Item("About"), Separator(), Item("login", true)};
    const std::vector<AccessiblePart> after{Item("About", true), Separator(), Item("login")};
    const PartChanges changes = ComparePartLists(before, true, after, true);
    EXPECT_FALSE(changes.rebuilt);
    // A menu item's focus comes with selected: index 0 gains selected first, then index 2 loses
    // selected and focused, and only then does index 0 gain focused.
    EXPECT_EQ(changes.states, (std::vector<PartStateChange>{{0, PartState::Selected, true},
                                                            {2, PartState::Selected, false},
                                                            {2, PartState::Focused, false},
                                                            {0, PartState::Focused, true}}));
}

TEST(PartChanges, ShowingFollowsTheWindowAndThePart)
{
    AccessiblePart hidden = Item("还原");
    hidden.visible = false;
    const std::vector<AccessiblePart> parts{Item("最大化"), hidden};
    // Showing the window makes only the visible part showing; the hidden one stays silent.
    const PartChanges shown = ComparePartLists(parts, false, parts, true);
    EXPECT_EQ(shown.states, (std::vector<PartStateChange>{{0, PartState::Showing, true}}));

    std::vector<AccessiblePart> swapped = parts;
    swapped[0].visible = false;
    swapped[1].visible = true;
    const PartChanges swap = ComparePartLists(parts, true, swapped, true);
    // For each part, visible comes before showing, and index 0 is handled fully before index 1.
    EXPECT_EQ(swap.states, (std::vector<PartStateChange>{{0, PartState::Visible, false},
                                                         {0, PartState::Showing, false},
                                                         {1, PartState::Visible, true},
                                                         {1, PartState::Showing, true}}));
}

TEST(PartChanges, NamesPlacesAndOtherStatesAreReported)
{
    AccessiblePart tab;
    tab.role = AccessibleRole::ToggleButton;
    tab.name = "首页";
    tab.rect = Rect::FromSize(10, 40, 80, 24);
    AccessiblePart next = tab;
    next.name = "Home";
    next.rect = Rect::FromSize(12, 40, 80, 24);
    next.checked = true;
    next.pressed = true;
    next.sensitive = false;
    const PartChanges changes = ComparePartLists({tab}, true, {next}, true);
    // A new name and a new rect go to their own index lists, not into states.
    EXPECT_EQ(changes.renamed, std::vector<std::size_t>{0});
    EXPECT_EQ(changes.moved, std::vector<std::size_t>{0});
    // Several states of one part come in the order sensitive, checked, pressed.
    EXPECT_EQ(changes.states,
              (std::vector<PartStateChange>{
                  {0, PartState::Sensitive, false}, {0, PartState::Checked, true}, {0, PartState::Pressed, true}}));
}

TEST(PartStates, SeparatorsAndDisabledItemsCannotBeChosen)
{
    AccessiblePart disabled = Item("update");
    disabled.sensitive = false;
    AccessiblePart hidden = Item("还原");
    hidden.visible = false;
    // Actionable needs a sensitive, visible part whose role is not separator; Item's defaults give
    // a sensitive, visible part.
    EXPECT_TRUE(Actionable(Item("About")));
    EXPECT_FALSE(Actionable(disabled));
    EXPECT_FALSE(Actionable(hidden));
    EXPECT_FALSE(Actionable(Separator()));
    // The last argument is the window's shown flag, as in ComparePartLists: a separator never
    // reports sensitive, and an item in a hidden window does not report showing.
    EXPECT_FALSE(PartHas(Separator(), PartState::Sensitive, true));
    EXPECT_FALSE(PartHas(Item("About"), PartState::Showing, false));
}

TEST(AccessibleTexts, EveryNameIsThere)
{
    for (AccessibleText text :
         {AccessibleText::CaptionArea, AccessibleText::MoreFunctions, AccessibleText::Minimize,
          AccessibleText::Maximize, AccessibleText::Restore, AccessibleText::Close, AccessibleText::HomeTab,
          AccessibleText::FrameMenu, AccessibleText::TrayMenu, AccessibleText::MessageBox}) {
        // The enum's number is printed so a failure names the missing text.
        EXPECT_NE(std::string(TextOf(text)), "") << static_cast<int>(text);
    }
    // These two are checked exactly, being the same names the area tests give a part and a menu.
    EXPECT_STREQ(TextOf(AccessibleText::Minimize), "最小化");
    EXPECT_STREQ(TextOf(AccessibleText::MoreFunctions), "更多功能");
}

} // namespace
} // namespace telvara
