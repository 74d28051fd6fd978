// The main window's input filter: dialogs first, sprite buttons, frame zones, right button,
// system commands and the keyboard hand-off.
#include "mainwnd/logic/InputFilter.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

// An 800x600 client with a caption; every other flag keeps its default.
FilterState Window800()
{
    FilterState state;
    state.clientWidth = 800;
    state.clientHeight = 600;
    state.winHaveCaption = true;
    return state;
}

// Only the kind, place and aim are set. The in-client cases rely on inClientArea's default, which
// the caption case overrides.
InputEvent Press(int x, int y, bool aimedAtMainWindow = false)
{
    InputEvent event;
    event.kind = InputKind::LeftButtonDown;
    event.x = x;
    event.y = y;
    event.aimedAtMainWindow = aimedAtMainWindow;
    return event;
}

// Built from a press at the window's centre, away from every frame zone, so that only the kind and
// the aim decide.
InputEvent Of(InputKind kind, bool aimedAtMainWindow = false)
{
    InputEvent event = Press(400, 300, aimedAtMainWindow);
    event.kind = kind;
    return event;
}

// In these expectations the second field is false; frame-move cases set it true only when the
// window is not maximised.
const FilterDecision kConsume{FilterAction::Consume, false};
const FilterDecision kDefault{FilterAction::Default, false};

TEST(InputFilter, LeftPressesByPlace)
{
    const struct {
        int x;
        int y;
        FilterDecision expected;
    } cases[] = {
        {5, 5, kConsume},     // top-left corner square
        {795, 5, kConsume},   // top-right
        {5, 595, kConsume},   // bottom-left
        {794, 594, kConsume}, // bottom-right
        {1, 300, kConsume},   // left edge strip
        {798, 300, kConsume}, // right edge strip
        {400, 0, kConsume},   // top edge strip
        {400, 599, kConsume}, // bottom edge strip
        {100, 15, {FilterAction::StartFrameMove, true}},
        {10, 10, {FilterAction::StartFrameMove, true}},
        {549, 19, {FilterAction::StartFrameMove, true}},
        {550, 15, kDefault}, // the strip ends at x = w - 250
        {600, 15, kDefault},
        {100, 20, kDefault},
        {100, 9, kDefault},
        {2, 300, kDefault},
        {10, 300, kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(ClassifyInput(Press(c.x, c.y), Window800()), c.expected);
    }
}

TEST(InputFilter, MaximisedMoveKeepsTheArrowCursor)
{
    FilterState state = Window800();
    state.maximized = true;
    // The same strip press while maximised still starts a move, with the second field false.
    EXPECT_EQ(ClassifyInput(Press(100, 15), state), (FilterDecision{FilterAction::StartFrameMove, false}));
}

TEST(InputFilter, MovesAndDoubleClicksInTheFrameZones)
{
    InputEvent move = Press(100, 15);
    move.kind = InputKind::MouseMove;
    // A plain move over the strip is consumed; only with the left button held does it start a
    // frame move.
    EXPECT_EQ(ClassifyInput(move, Window800()), kConsume);
    move.leftButtonHeld = true;
    EXPECT_EQ(ClassifyInput(move, Window800()).action, FilterAction::StartFrameMove);
    move.kind = InputKind::NonClientMouseMove;
    move.x = 3;
    move.y = 3;
    // A non-client move over the corner at (3,3) is also consumed.
    EXPECT_EQ(ClassifyInput(move, Window800()), kConsume);

    // A double-click is left to the default handling, even in a corner or on the strip.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{100, 15}}) {
        InputEvent doubleClick = Press(x, y);
        doubleClick.kind = InputKind::LeftButtonDoubleClick;
        EXPECT_EQ(ClassifyInput(doubleClick, Window800()), kDefault);
    }
    // A press outside the client area is not a client press.
    InputEvent caption = Press(5, 5);
    // The same corner point counts as a corner only when inClientArea is true.
    caption.inClientArea = false;
    EXPECT_EQ(ClassifyInput(caption, Window800()), kDefault);
}

TEST(InputFilter, OpenDialogsDecideFirst)
{
    FilterState state = Window800();
    state.registrationDialogHasWindow = true;
    // Open dialogs win over the frame zones. Once the login dialog is open it takes precedence
    // over the registration dialog, even for the right button.
    EXPECT_EQ(ClassifyInput(Press(5, 5), state).action, FilterAction::RegistrationDialogFilter);
    state.loginDialogHasWindow = true;
    EXPECT_EQ(ClassifyInput(Press(5, 5), state).action, FilterAction::LoginDialogFilter);
    EXPECT_EQ(ClassifyInput(Of(InputKind::RightButtonDown), state).action, FilterAction::LoginDialogFilter);
}

TEST(InputFilter, SpriteButtonsTrackThePointerWithACaption)
{
    const struct {
        InputKind kind;
        bool aimed;
        bool feeds;
    } cases[] = {
        {InputKind::MouseMove, false, true},          {InputKind::MouseMove, true, true},
        {InputKind::LeftButtonUp, false, true},       {InputKind::LeftButtonDown, true, true},
        {InputKind::LeftButtonDown, false, false},    {InputKind::RightButtonDown, true, false},
        {InputKind::NonClientMouseMove, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_EQ(FeedsSpriteButtons(Of(c.kind, c.aimed), Window800()), c.feeds);
        FilterState plain = Window800();
        plain.winHaveCaption = false;
        // Without a caption nothing feeds the sprite buttons, whatever the kind or aim.
        EXPECT_FALSE(FeedsSpriteButtons(Of(c.kind, c.aimed), plain));
    }

    FilterState hit = Window800();
    hit.spriteButtonHit = true;
    // A hit consumes only messages aimed at the main window itself.
    EXPECT_EQ(ClassifyInput(Of(InputKind::LeftButtonUp, true), hit), kConsume);
    EXPECT_EQ(ClassifyInput(Of(InputKind::LeftButtonUp, false), hit), kDefault);
    hit.winHaveCaption = false;
    // Losing the caption also turns the aimed, hit release back into default handling.
    EXPECT_EQ(ClassifyInput(Of(InputKind::LeftButtonUp, true), hit), kDefault);
}

TEST(InputFilter, RightButtonAndSystemCommands)
{
    const struct {
        InputKind kind;
        bool aimed;
        SystemCommand command;
        bool maximized;
        FilterAction expected;
    } cases[] = {
        {InputKind::RightButtonDown, false, SystemCommand::None, false, FilterAction::Consume},
        {InputKind::RightButtonDown, true, SystemCommand::None, false, FilterAction::Consume},
        {InputKind::RightButtonDoubleClick, false, SystemCommand::None, false, FilterAction::Consume},
        {InputKind::RightButtonUp, false, SystemCommand::None, false, FilterAction::Consume},
        {InputKind::RightButtonUp, true, SystemCommand::None, false, FilterAction::Default},
        {InputKind::SystemCommand, true, SystemCommand::Maximize, false, FilterAction::MaximizeMain},
        {InputKind::SystemCommand, true, SystemCommand::Maximize, true, FilterAction::RestoreMain},
        {InputKind::SystemCommand, true, SystemCommand::Restore, true, FilterAction::RestoreMain},
        {InputKind::SystemCommand, true, SystemCommand::Restore, false, FilterAction::MaximizeMain},
        {InputKind::SystemCommand, true, SystemCommand::Minimize, true, FilterAction::MinimizeMain},
        {InputKind::SystemCommand, true, SystemCommand::Other, false, FilterAction::Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        InputEvent event = Of(c.kind, c.aimed);
        event.systemCommand = c.command;
        FilterState state = Window800();
        state.maximized = c.maximized;
        EXPECT_EQ(ClassifyInput(event, state).action, c.expected);
    }
}

// All four conditions under which the page may take keys are met;
// NoHandOffWhileThePageCannotTakeKeys clears them one at a time.
FilterState ReadyPage()
{
    FilterState state = Window800();
    state.dialogMessageAccepted = true;
    state.browserExists = true;
    state.acceleratorTargetAvailable = true;
    return state;
}

TEST(InputFilter, KeyboardHandOff)
{
    const struct {
        InputKind kind;
        FilterKey key;
        bool editable;
        FilterAction expected;
    } cases[] = {
        {InputKind::KeyDown, FilterKey::F5, false, FilterAction::Default},
        {InputKind::KeyDown, FilterKey::F5, true, FilterAction::Default},
        {InputKind::KeyDown, FilterKey::Backspace, false, FilterAction::Consume},
        {InputKind::KeyUp, FilterKey::Backspace, false, FilterAction::Consume},
        {InputKind::KeyDown, FilterKey::Left, false, FilterAction::Consume},
        {InputKind::KeyDown, FilterKey::Right, false, FilterAction::Consume},
        {InputKind::KeyUp, FilterKey::Left, false, FilterAction::GiveToPage},
        // In a text field these keys edit the text.
        {InputKind::KeyDown, FilterKey::Backspace, true, FilterAction::GiveToPage},
        {InputKind::KeyUp, FilterKey::Backspace, true, FilterAction::GiveToPage},
        {InputKind::KeyDown, FilterKey::Left, true, FilterAction::GiveToPage},
        {InputKind::KeyDown, FilterKey::Right, true, FilterAction::GiveToPage},
        {InputKind::KeyDown, FilterKey::Other, false, FilterAction::GiveToPage},
        {InputKind::KeyUp, FilterKey::F5, false, FilterAction::GiveToPage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.key)) + (c.kind == InputKind::KeyUp ? " up" : " down") +
                     (c.editable ? " editable" : ""));
        InputEvent event = Of(c.kind);
        event.key = c.key;
        FilterState state = ReadyPage();
        state.editableElementFocused = c.editable;
        EXPECT_EQ(ClassifyInput(event, state).action, c.expected);
    }
}

TEST(InputFilter, NoHandOffWhileThePageCannotTakeKeys)
{
    InputEvent backspace = Of(InputKind::KeyDown);
    backspace.key = FilterKey::Backspace;
    const struct {
        const char* name;
        void (*change)(FilterState&);
    } cases[] = {
        {"not a dialog message", [](FilterState& s) { s.dialogMessageAccepted = false; }},
        {"busy", [](FilterState& s) { s.browserBusy = true; }},
        {"no browser", [](FilterState& s) { s.browserExists = false; }},
        {"no accelerator target", [](FilterState& s) { s.acceleratorTargetAvailable = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FilterState state = ReadyPage();
        // Breaking any one condition turns even a Backspace that would be consumed into default
        // handling.
        c.change(state);
        EXPECT_EQ(ClassifyInput(backspace, state), kDefault);
    }
}

} // namespace
} // namespace telvara
