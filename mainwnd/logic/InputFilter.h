// The main window's input filter as decisions: which messages the window takes from the page.
#pragma once

namespace telvara {

enum class InputKind {
    MouseMove,
    NonClientMouseMove,
    LeftButtonDown,
    LeftButtonUp,
    LeftButtonDoubleClick,
    RightButtonDown,
    RightButtonUp,
    RightButtonDoubleClick,
    SystemCommand,
    KeyDown,
    KeyUp,
    Other,
};

enum class SystemCommand { None, Maximize, Restore, Minimize, Other };
enum class FilterKey { None, F5, Backspace, Left, Right, Other };

struct InputEvent {
    InputKind kind = InputKind::Other;
    // The message is aimed at the main window itself, not at the page or another child.
    bool aimedAtMainWindow = false;
    // The position hit-tests as client area (presses and double-clicks).
    bool inClientArea = true;
    // The left button is held (mouse moves).
    bool leftButtonHeld = false;
    // The cursor in the main window's client coordinates.
    int x = 0;
    int y = 0;
    SystemCommand systemCommand = SystemCommand::None;
    FilterKey key = FilterKey::None;
};

struct FilterState {
    bool loginDialogHasWindow = false;
    bool registrationDialogHasWindow = false;
    int clientWidth = 0;
    int clientHeight = 0;
    bool winHaveCaption = false;
    bool maximized = false;
    // Whether a sprite button other than the selected one contains the point; asked only when
    // FeedsSpriteButtons holds.
    bool spriteButtonHit = false;
    // The keyboard hand-off: the frame's dialog handling accepts the message, the main page
    // browser exists and is not busy, and its accelerator target could be had.
    bool dialogMessageAccepted = false;
    bool browserExists = false;
    bool browserBusy = false;
    bool acceleratorTargetAvailable = false;
    // The focused element of the main page takes text (input, textarea, editable content).
    bool editableElementFocused = false;
};

enum class FilterAction {
    LoginDialogFilter,        // the login dialog's filter decides
    RegistrationDialogFilter, // the registration dialog's filter decides
    Consume,
    StartFrameMove, // the frame follows the pointer
    MaximizeMain,
    RestoreMain,
    MinimizeMain,
    GiveToPage, // the page's accelerator handling decides
    Default,
};

struct FilterDecision {
    FilterAction action = FilterAction::Default;
    // With StartFrameMove: show the size-all cursor (not while maximised).
    bool sizeAllCursor = false;

    bool operator==(const FilterDecision&) const = default;
};

// Whether the event is passed to the sprite buttons first, so that they track the pointer
// over the page as well.
bool FeedsSpriteButtons(const InputEvent& event, const FilterState& state);

// The main window's decision for the event, the steps tried in order: the dialogs' filters,
// the sprite buttons, the frame's corners, edges and title strip, right-button and system
// commands, then the keyboard hand-off to the page.
FilterDecision ClassifyInput(const InputEvent& event, const FilterState& state);

} // namespace telvara
