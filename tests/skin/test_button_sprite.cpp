// Tests of the sprite button's mouse state machine.
#include <gtest/gtest.h>

#include "ui/skin/ButtonSprite.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/ui/FakeHostWindow.h"
#include "tests/ui/PixelTools.h"
#include "ui/window/DirtyRegion.h"
#include "ui/window/Renderer.h"
#include "ui/window/Surface.h"

namespace telvara {
namespace {

// Flag values passed to HandleMouse: no button held, or only the left button held.
constexpr unsigned kUp = 0;
constexpr unsigned kDown = kMouseLeftButton;

// The button lies at (10, 10) with size 20 x 10: on it means 10..30 by 10..20, edges included.
struct MouseStep {
    unsigned flags;
    int x;
    int y;
};

// pushButton false makes a toggle button. commands is the number of command messages expected,
// finalState the logical state after the last step, and toggled the expected toggle flag.
struct MouseCase {
    const char* name;
    bool pushButton;
    std::vector<MouseStep> steps;
    int commands;
    int finalState;
    bool toggled;
};

class ButtonFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, so renderer and dirty exist before surface receives
    // them.
    ButtonFixture() : surface(renderer, dirty)
    {
        dirty.SetClientSize(200, 100);
        renderer.AttachToWindow(&window);
        image = renderer.AddImage(testing::ColumnImage(80, 10, [](int) { return testing::Argb(255, 1, 2, 3); }));
        surface.AddSprite(button, 1);
        button.SetImage(image, 4);
        // The image-state indices for normal, hover, pressed and disabled, each mapped to its own
        // number.
        button.SetStates(0, 1, 2, 3);
        button.SetCommandId(7004);
        button.SetPosition(10, 10);
        // Drops anything posted during setup, so Commands and the posted checks see only the
        // test's own messages.
        window.posted.clear();
    }

    // Counts only command messages and ignores any other kind that is posted.
    int Commands() const
    {
        int count = 0;
        for (const auto& m : window.posted)
            count += m.message == kWmCommand ? 1 : 0;
        return count;
    }

    testing::FakeHostWindow window;
    Renderer renderer;
    DirtyRegion dirty;
    Surface surface;
    ButtonSprite button;
    int image = -1;
};

class ButtonSequences : public ButtonFixture, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ButtonSequences, EndInTheExpectedState)
{
    button.SetPushButton(GetParam().pushButton);
    for (const MouseStep& step : GetParam().steps)
        button.HandleMouse(step.flags, step.x, step.y);
    EXPECT_EQ(Commands(), GetParam().commands);
    EXPECT_EQ(button.GetLogicalState(), GetParam().finalState);
    // The shown index equals the logical state because SetStates mapped each state to the same
    // number.
    EXPECT_EQ(button.State(), GetParam().finalState) << "shows the image state of its logical state";
    EXPECT_EQ(button.IsToggled(), GetParam().toggled);
}

// Each case's name becomes its test name, so names must be unique identifiers. In
// MoveBackOnBeforeReleaseSendsOnce the press is held off at (50, 50) and brought back on at (20,
// 12), so the release there sends one command and the move to (21, 12) sends nothing more. In
// ToggledReleasedOffStaysPressed the second press is released off at (60, 60), so there is no
// second command and the toggle stays on.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ButtonSequences,
    ::testing::Values(
        MouseCase{"HoverOnMove", true, {{kUp, 15, 15}}, 0, ButtonSprite::kHover, false},
        MouseCase{"PressDoesNotSend", true, {{kUp, 15, 15}, {kDown, 15, 15}}, 0, ButtonSprite::kPressed, false},
        MouseCase{"ClickSendsOnRelease",
                  true,
                  {{kUp, 15, 15}, {kDown, 15, 15}, {kUp, 15, 15}},
                  1,
                  ButtonSprite::kHover,
                  false},
        MouseCase{"PressMoveOffReleaseSendsNothing",
                  true,
                  {{kUp, 15, 15}, {kDown, 15, 15}, {kDown, 50, 50}, {kUp, 50, 50}},
                  0,
                  ButtonSprite::kNormal,
                  false},
        MouseCase{"MoveBackOnBeforeReleaseSendsOnce",
                  true,
                  {{kUp, 15, 15}, {kDown, 15, 15}, {kDown, 50, 50}, {kDown, 20, 12}, {kUp, 20, 12}, {kUp, 21, 12}},
                  1,
                  ButtonSprite::kHover,
                  false},
        MouseCase{"RightAndBottomEdgesAreOn",
                  true,
                  {{kUp, 30, 20}, {kDown, 30, 20}, {kUp, 30, 20}},
                  1,
                  ButtonSprite::kHover,
                  false},
        MouseCase{"JustOutsideIsOff", true, {{kUp, 31, 20}, {kUp, 30, 21}}, 0, ButtonSprite::kNormal, false},
        MouseCase{"PressOutsideThenEnterPressedDoesNothing",
                  true,
                  {{kDown, 50, 50}, {kDown, 15, 15}, {kUp, 15, 15}},
                  0,
                  ButtonSprite::kHover,
                  false},
        MouseCase{"LeavingHoverGoesNormal", true, {{kUp, 15, 15}, {kUp, 60, 15}}, 0, ButtonSprite::kNormal, false},
        MouseCase{"ToggleSwitchesOnAndStaysPressed",
                  false,
                  {{kUp, 15, 15}, {kDown, 15, 15}, {kUp, 15, 15}},
                  1,
                  ButtonSprite::kPressed,
                  true},
        MouseCase{"ToggleSwitchesOffOnSecondClick",
                  false,
                  {{kUp, 15, 15}, {kDown, 15, 15}, {kUp, 15, 15}, {kDown, 15, 15}, {kUp, 15, 15}},
                  2,
                  ButtonSprite::kHover,
                  false},
        MouseCase{"ToggledReleasedOffStaysPressed",
                  false,
                  {{kUp, 15, 15}, {kDown, 15, 15}, {kUp, 15, 15}, {kDown, 15, 15}, {kUp, 60, 60}},
                  1,
                  ButtonSprite::kPressed,
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonFixture, CommandGoesToTheSurfaceWindowAsLowWord)
{
    // 0x12345 does not fit in 16 bits. It is posted as 0x2345 with 0 as the last value, so only
    // the low 16 bits of the id travel.
    button.SetCommandId(0x12345);
    button.HandleMouse(kUp, 15, 15);
    button.HandleMouse(kDown, 15, 15);
    button.HandleMouse(kUp, 15, 15);
    ASSERT_EQ(window.posted.size(), 1u);
    EXPECT_EQ(window.posted[0], (testing::PostedMessage{kWmCommand, 0x2345, 0}));
    // With no owner set, the button takes its surface's window as owner while it handles the
    // mouse.
    EXPECT_EQ(button.Owner(), &window);
}

TEST_F(ButtonFixture, OwnerSetExplicitlyReceivesTheCommand)
{
    testing::FakeHostWindow owner;
    // An explicit owner takes the place of the surface's window, so the fixture's window gets no
    // command.
    button.SetOwner(&owner);
    button.HandleMouse(kUp, 15, 15);
    button.HandleMouse(kDown, 15, 15);
    button.HandleMouse(kUp, 15, 15);
    EXPECT_EQ(owner.posted.size(), 1u);
    EXPECT_EQ(Commands(), 0);
}

TEST_F(ButtonFixture, HiddenButtonIgnoresTheMouse)
{
    button.SetVisible(false);
    EXPECT_FALSE(button.HandleMouse(kUp, 15, 15));
    EXPECT_EQ(button.GetLogicalState(), ButtonSprite::kNormal);
    // A hidden button returns false without handling the move, so it never learns an owner.
    EXPECT_EQ(button.Owner(), nullptr);
}

TEST_F(ButtonFixture, HidingWhilePressedCancelsTheClick)
{
    button.HandleMouse(kUp, 15, 15);
    button.HandleMouse(kDown, 15, 15);
    button.SetVisible(false);
    // The cursor is moved off the button before it is shown again, so it does not come back in
    // hover. The release at (15, 15) then sends nothing, because hiding dropped the press.
    window.cursor = Point{100, 100};
    button.SetVisible(true);
    button.HandleMouse(kUp, 15, 15);
    EXPECT_EQ(Commands(), 0);
}

TEST_F(ButtonFixture, AppearingUnderThePointerShowsHover)
{
    button.HandleMouse(kUp, 100, 100); // learns its owner
    button.SetVisible(false);
    window.cursor = Point{12, 12};
    // Showing the button reads the owner's cursor; (12, 12) lies on the button, so it enters hover
    // without any mouse event.
    button.SetVisible(true);
    EXPECT_EQ(button.GetLogicalState(), ButtonSprite::kHover);
}

// A click without the pointer (a screen reader's action) ends as a click with it does: the same
// command, toggle and state, for a second button just like it clicked with the pointer.
TEST_F(ButtonFixture, ClickPostsWhatAPointerClickPostsAndTogglesAToggleButton)
{
    // Runs once as a push button and once as a toggle button, each pass with fresh buttons and
    // owners.
    for (bool push : {true, false}) {
        SCOPED_TRACE(push ? "push button" : "toggle button");
        ButtonSprite clicked;
        ButtonSprite pointed;
        testing::FakeHostWindow clickOwner;
        testing::FakeHostWindow pointerOwner;
        // Both buttons get identical setup, so any difference can only come from Click versus the
        // pointer path.
        for (auto [b, owner] : {std::pair{&clicked, &clickOwner}, std::pair{&pointed, &pointerOwner}}) {
            surface.AddSprite(*b, 2);
            b->SetImage(image, 4);
            b->SetStates(0, 1, 2, 3);
            b->SetCommandId(7005);
            b->SetPosition(10, 10);
            b->SetPushButton(push);
            b->SetOwner(owner);
        }
        // Two rounds, so that a toggle button is checked switching on and then off.
        for (int click = 1; click <= 2; ++click) {
            clickOwner.posted.clear();
            pointerOwner.posted.clear();
            ASSERT_TRUE(clicked.Click());
            pointed.HandleMouse(kUp, 15, 15);
            pointed.HandleMouse(kDown, 15, 15);
            pointed.HandleMouse(kUp, 15, 15);
            // Moving away takes the pointed button out of hover, which is the state a click
            // without the pointer should match.
            pointed.HandleMouse(kUp, 100, 100); // the pointer leaves
            ASSERT_EQ(clickOwner.posted.size(), 1u);
            EXPECT_EQ(clickOwner.posted, pointerOwner.posted) << "click " << click;
            EXPECT_EQ(clicked.IsToggled(), pointed.IsToggled()) << "click " << click;
            // A toggle button is toggled only after its first click, and the second click turns it
            // off; a push button is never toggled.
            EXPECT_EQ(clicked.IsToggled(), !push && click == 1);
            EXPECT_EQ(clicked.GetLogicalState(), pointed.GetLogicalState()) << "click " << click;
        }
        // The surface was given these local buttons, so they are removed before they go out of
        // scope at the end of the pass.
        surface.RemoveSprite(clicked);
        surface.RemoveSprite(pointed);
    }
}

TEST_F(ButtonFixture, HiddenButtonCannotBeClicked)
{
    button.SetVisible(false);
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(Commands(), 0);
}

TEST_F(ButtonFixture, StateIndicesFallBackToNormal)
{
    testing::AssertionCapture capture;
    // Negative hover and disabled indices fall back to normal's 1 without a report, while pressed
    // keeps 3.
    button.SetStates(1, -1, 3, -5);
    EXPECT_EQ(button.StateIndex(ButtonSprite::kHover), 1);
    EXPECT_EQ(button.StateIndex(ButtonSprite::kPressed), 3);
    EXPECT_EQ(button.State(), 1);
    EXPECT_TRUE(capture.texts.empty());

    // A negative normal index is reported once through the assertion handler, which capture
    // catches, and the shown state becomes 0.
    button.SetStates(-2, 1, 2, 3);
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_EQ(capture.texts[0], "Assertion failed: normal >= 0, file include\\button_sprite, line 26\n");
    EXPECT_EQ(button.State(), 0);
}

} // namespace
} // namespace telvara
