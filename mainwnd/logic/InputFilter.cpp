// The main window's input filter as decisions: which messages the window takes from the page.
#include "mainwnd/logic/InputFilter.h"

#include <optional>

namespace telvara {

namespace {

constexpr int kCornerSize = 10;
constexpr int kEdgeWidth = 2;
constexpr int kTitleStripTop = 10;
constexpr int kTitleStripBottom = 20;
constexpr int kTitleStripLeft = 10;
// The title strip leaves room on its right for the title buttons.
constexpr int kTitleStripRightMargin = 250;

// A corner is a point within 10 px of both a vertical and a horizontal side; elsewhere only the 2
// px border counts. With 800 by 600, (5,5) is a corner and (1,300) is an edge, but (5,300) is
// neither.
bool InCornerOrEdge(int x, int y, int w, int h)
{
    const bool nearLeft = x < kCornerSize;
    const bool nearRight = x >= w - kCornerSize;
    const bool nearTop = y < kCornerSize;
    const bool nearBottom = y >= h - kCornerSize;
    if ((nearLeft || nearRight) && (nearTop || nearBottom))
        return true;
    return x < kEdgeWidth || x >= w - kEdgeWidth || y < kEdgeWidth || y >= h - kEdgeWidth;
}

bool InTitleStrip(int x, int y, int w)
{
    // With a width of 800 the strip spans x from 10 to 549 and y from 10 to 19. On a client 260 px
    // wide or narrower it holds no point.
    return x >= kTitleStripLeft && x < w - kTitleStripRightMargin && y >= kTitleStripTop && y < kTitleStripBottom;
}

// Every decision built here leaves the size-all cursor off; only the title strip's frame move can
// turn it on.
FilterDecision Decide(FilterAction action)
{
    return {action, false};
}

std::optional<FilterDecision> KeyboardHandOff(const InputEvent& event, const FilterState& state)
{
    // No decision here makes ClassifyInput answer Default, which is the same result as the
    // explicit Default cases below.
    if (!state.dialogMessageAccepted || state.browserBusy || !state.browserExists)
        return std::nullopt;
    if (!state.acceleratorTargetAvailable)
        return Decide(FilterAction::Default);
    const bool down = event.kind == InputKind::KeyDown;
    const bool up = event.kind == InputKind::KeyUp;
    // An F5 press is kept from the page's accelerator handling and left to default processing.
    if (down && event.key == FilterKey::F5)
        return Decide(FilterAction::Default);
    // Backspace is blocked on both press and release, the arrows only on press.
    const bool blockedKey = ((down || up) && event.key == FilterKey::Backspace) ||
                            (down && (event.key == FilterKey::Left || event.key == FilterKey::Right));
    // Inside a text field these keys edit the text; elsewhere the page never sees them, so
    // Backspace cannot take the browser back.
    if (blockedKey && !state.editableElementFocused)
        return Decide(FilterAction::Consume);
    // This is reached by every event kind that passed the checks above, mouse messages included,
    // not only keys.
    return Decide(FilterAction::GiveToPage);
}

} // namespace

bool FeedsSpriteButtons(const InputEvent& event, const FilterState& state)
{
    // Without the caption flag the sprite buttons see nothing, so ClassifyInput never consumes an
    // event for them.
    if (!state.winHaveCaption)
        return false;
    return event.kind == InputKind::MouseMove || event.kind == InputKind::LeftButtonUp ||
           (event.kind == InputKind::LeftButtonDown && event.aimedAtMainWindow);
}

FilterDecision ClassifyInput(const InputEvent& event, const FilterState& state)
{
    if (state.loginDialogHasWindow)
        return Decide(FilterAction::LoginDialogFilter);
    if (state.registrationDialogHasWindow)
        return Decide(FilterAction::RegistrationDialogFilter);

    // A hit alone is not enough. A button release aimed at the page still goes on to the checks
    // below.
    if (FeedsSpriteButtons(event, state) && state.spriteButtonHit && event.aimedAtMainWindow)
        return Decide(FilterAction::Consume);

    const bool clientPress = event.kind == InputKind::LeftButtonDown && event.inClientArea;
    const bool clientDoubleClick = event.kind == InputKind::LeftButtonDoubleClick && event.inClientArea;
    const bool move = event.kind == InputKind::MouseMove || event.kind == InputKind::NonClientMouseMove;
    // A client-area double-click skips the frame and right-button checks and goes straight to the
    // keyboard hand-off.
    if (!clientDoubleClick) {
        // Non-client moves are tested against the same client-coordinate corners, edges and strip
        // as client moves.
        if (clientPress || move) {
            const int w = state.clientWidth;
            const int h = state.clientHeight;
            if (InCornerOrEdge(event.x, event.y, w, h))
                return Decide(FilterAction::Consume);
            if (InTitleStrip(event.x, event.y, w)) {
                // A pointer passing over the strip with no button held has nothing to drag.
                if (move && !event.leftButtonHeld)
                    return Decide(FilterAction::Consume);
                // A press in the strip, or a move with the button held, drags the frame; the
                // size-all cursor is shown only when the window is not maximised.
                return {FilterAction::StartFrameMove, !state.maximized};
            }
        } else {
            // Left presses outside the client area also land here and reach the default case.
            switch (event.kind) {
            case InputKind::RightButtonDown:
            case InputKind::RightButtonDoubleClick: return Decide(FilterAction::Consume);
            case InputKind::RightButtonUp:
                // A right release aimed at the main window is not consumed; it falls through to
                // the keyboard hand-off.
                if (!event.aimedAtMainWindow)
                    return Decide(FilterAction::Consume);
                break;
            case InputKind::SystemCommand:
                if (event.systemCommand == SystemCommand::Maximize || event.systemCommand == SystemCommand::Restore)
                    return Decide(state.maximized ? FilterAction::RestoreMain : FilterAction::MaximizeMain);
                if (event.systemCommand == SystemCommand::Minimize)
                    return Decide(FilterAction::MinimizeMain);
                break;
            default: break;
            }
        }
    }

    // Only events not settled above get here.
    if (const auto handOff = KeyboardHandOff(event, state))
        return *handOff;
    return Decide(FilterAction::Default);
}

} // namespace telvara
