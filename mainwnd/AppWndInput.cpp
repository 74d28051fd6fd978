// CAppWnd's input filter: dialogs first, the sprite buttons, frame edges and dragging, keys.
#include "mainwnd/AppWnd.h"

#include "browser/BrowserEventSink.h"
#include "dialogs/EditableFocus.h"
#include "mainwnd/logic/KeyCommands.h"
#include "platform/GObjectHolders.h"

namespace telvara {

namespace {

InputKind KindOf(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE: return InputKind::MouseMove;
    case WM_NCMOUSEMOVE: return InputKind::NonClientMouseMove;
    case WM_LBUTTONDOWN: return InputKind::LeftButtonDown;
    case WM_LBUTTONUP: return InputKind::LeftButtonUp;
    case WM_LBUTTONDBLCLK: return InputKind::LeftButtonDoubleClick;
    case WM_RBUTTONDOWN: return InputKind::RightButtonDown;
    case WM_RBUTTONUP: return InputKind::RightButtonUp;
    case WM_RBUTTONDBLCLK: return InputKind::RightButtonDoubleClick;
    case WM_SYSCOMMAND: return InputKind::SystemCommand;
    case WM_KEYDOWN: return InputKind::KeyDown;
    case WM_KEYUP: return InputKind::KeyUp;
    default: return InputKind::Other;
    }
}

SystemCommand SystemCommandOf(WPARAM command)
{
    switch (command & kSystemCommandTypeMask) {
    case SC_MAXIMIZE: return SystemCommand::Maximize;
    case SC_RESTORE: return SystemCommand::Restore;
    case SC_MINIMIZE: return SystemCommand::Minimize;
    default: return SystemCommand::Other;
    }
}

FilterKey KeyOf(WPARAM key)
{
    switch (key) {
    case VK_F5: return FilterKey::F5;
    case VK_BACK: return FilterKey::Backspace;
    case VK_LEFT: return FilterKey::Left;
    case VK_RIGHT: return FilterKey::Right;
    default: return FilterKey::Other;
    }
}

bool IsEditingKey(const InputEvent& event)
{
    const bool key = event.kind == InputKind::KeyDown || event.kind == InputKind::KeyUp;
    return key && (event.key == FilterKey::Backspace || event.key == FilterKey::Left || event.key == FilterKey::Right);
}

} // namespace

InputEvent CAppWnd::DescribeInput(const Message& message) const
{
    InputEvent event;
    event.kind = KindOf(message.message);
    event.aimedAtMainWindow = message.hwnd == GetSafeHwnd();
    // Every point of this borderless window hit-tests as client area.
    event.inClientArea = true;
    event.leftButtonHeld = (message.wParam & MK_LBUTTON) != 0;
    const POINT client = ScreenToClient(message.point);
    event.x = client.x;
    event.y = client.y;
    if (event.kind == InputKind::SystemCommand)
        event.systemCommand = SystemCommandOf(message.wParam);
    if (event.kind == InputKind::KeyDown || event.kind == InputKind::KeyUp)
        event.key = KeyOf(message.wParam);
    return event;
}

FilterState CAppWnd::CurrentFilterState(const InputEvent& event, const Message& message)
{
    FilterState state;
    state.loginDialogHasWindow = m_dialogs.login.HasWindow();
    state.registrationDialogHasWindow = m_dialogs.registration.HasWindow();
    const RECT client = GetClientRect();
    state.clientWidth = client.right;
    state.clientHeight = client.bottom;
    state.winHaveCaption = m_state.settings.winHaveCaption;
    state.maximized = m_maximized;
    if (!state.loginDialogHasWindow && !state.registrationDialogHasWindow && FeedsSpriteButtons(event, state)) {
        const unsigned keys = (message.wParam & MK_LBUTTON) != 0 ? kMouseLeftButton : 0u;
        state.spriteButtonHit = m_skin.FeedButtons(keys, event.x, event.y, m_selectedButton);
    }
    BrowserEventSink* page = m_browsers.mainPageSink;
    WebViewHost* browser = page != nullptr ? page->Browser() : nullptr;
    state.browserExists = browser != nullptr && browser->HasView();
    // The frame's dialog handling takes every message aimed inside it; the page's accelerator
    // handling is the web view itself, there whenever the view is.
    state.dialogMessageAccepted = true;
    state.acceleratorTargetAvailable = state.browserExists;
    if (state.browserExists) {
        state.browserBusy = browser->IsBusy();
        // Asking the page takes a script round trip, so it is asked only for the keys it decides.
        if (IsEditingKey(event) && !state.browserBusy)
            state.editableElementFocused = IsEditingText(*browser);
    }
    return state;
}

bool CAppWnd::PreTranslateMessage(Message& message)
{
    // The caption's commands by key, wherever the focus is inside the window (the page included):
    // the command goes the way a click on the button sends it.
    if (message.message == WM_KEYDOWN) {
        const KeyChord chord{static_cast<unsigned>(message.wParam), (message.lParam & kKeyAltHeld) != 0,
                             (message.lParam & kKeyShiftHeld) != 0, (message.lParam & kKeyControlHeld) != 0};
        if (const std::optional<KeyCommand> command = KeyCommandOf(chord)) {
            PostMessage(WM_COMMAND, static_cast<WPARAM>(KeyCommandId(*command, m_maximized)));
            return true;
        }
    }
    if (message.message == WM_MOUSEMOVE && message.hwnd == GetSafeHwnd() && (message.wParam & MK_LBUTTON) == 0)
        SetMoveCursor(false);
    const InputEvent event = DescribeInput(message);
    const FilterDecision decision = ClassifyInput(event, CurrentFilterState(event, message));
    switch (decision.action) {
    case FilterAction::LoginDialogFilter: return m_dialogs.login.PreTranslateMessage(message);
    case FilterAction::RegistrationDialogFilter: return m_dialogs.registration.PreTranslateMessage(message);
    case FilterAction::Consume: return true;
    case FilterAction::StartFrameMove: StartFrameMove(decision.sizeAllCursor); return true;
    case FilterAction::MaximizeMain: MaximizeMain(); return true;
    case FilterAction::RestoreMain: RestoreMain(); return true;
    case FilterAction::MinimizeMain: MinimizeMain(); return true;
    case FilterAction::GiveToPage:
        // The web view has the focus and takes the key through the toolkit's own delivery.
        return false;
    case FilterAction::Default: break;
    }
    return CWnd::PreTranslateMessage(message);
}

void CAppWnd::StartFrameMove(bool sizeAllCursor)
{
    CWnd* frame = GetTopLevelParent();
    if (frame == nullptr || frame == this)
        return;
    // The pointer grab of the press ends here, so the window manager can take the pointer.
    if (GdkDisplay* display = gdk_display_get_default())
        if (GdkSeat* seat = gdk_display_get_default_seat(display))
            gdk_seat_ungrab(seat);
    frame->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION));
    SetMoveCursor(sizeAllCursor);
    Invalidate();
}

void CAppWnd::SetMoveCursor(bool shown)
{
    GtkWidget* widget = GetClientContainer();
    GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (window == nullptr || shown == m_moveCursorShown)
        return;
    m_moveCursorShown = shown;
    GObjectPtr<GdkCursor> cursor(shown ? gdk_cursor_new_from_name(gdk_window_get_display(window), "move") : nullptr);
    gdk_window_set_cursor(window, cursor.get());
}

} // namespace telvara
