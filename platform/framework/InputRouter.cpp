// The process-wide GDK event handler that turns input into Messages for PreTranslateMessage.
#include "platform/framework/InputRouter.h"

#include <gtk/gtk.h>

#include "platform/framework/CWnd.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/framework/ContextMenuInput.h"

namespace telvara {
namespace {

WPARAM KeyStateOf(guint state)
{
    WPARAM flags = 0;
    if ((state & GDK_BUTTON1_MASK) != 0)
        flags |= MK_LBUTTON;
    if ((state & GDK_BUTTON2_MASK) != 0)
        flags |= MK_MBUTTON;
    if ((state & GDK_BUTTON3_MASK) != 0)
        flags |= MK_RBUTTON;
    if ((state & GDK_SHIFT_MASK) != 0)
        flags |= MK_SHIFT;
    if ((state & GDK_CONTROL_MASK) != 0)
        flags |= MK_CONTROL;
    return flags;
}

WPARAM ButtonFlag(guint button)
{
    switch (button) {
    case 1: return MK_LBUTTON;
    case 2: return MK_MBUTTON;
    case 3: return MK_RBUTTON;
    default: return 0;
    }
}

Message MouseMessage(HWND target, POINT origin, UINT id, WPARAM keys, double xRoot, double yRoot)
{
    const POINT screen{static_cast<int>(xRoot), static_cast<int>(yRoot)};
    return Message{target, id, keys, MAKELPARAM(screen.x - origin.x, screen.y - origin.y), screen};
}

GtkWidget* EventWidget(const GdkEvent* event)
{
    gpointer data = nullptr;
    if (event->any.window != nullptr) {
        gdk_window_get_user_data(event->any.window, &data);
    }
    auto* widget = static_cast<GtkWidget*>(data);
    if (widget == nullptr) {
        return nullptr;
    }
    if (event->type == GDK_KEY_PRESS || event->type == GDK_KEY_RELEASE) {
        GtkWidget* top = gtk_widget_get_toplevel(widget);
        if (GTK_IS_WINDOW(top) && gtk_window_get_focus(GTK_WINDOW(top)) != nullptr) {
            return gtk_window_get_focus(GTK_WINDOW(top));
        }
    }
    return widget;
}

// What became of an input event on its way through the windows' filters.
struct FilteredInput {
    bool consumed = false;
    // The message every filter of its window chain saw and left alone; none for events that
    // are no window's input or that a modal grab keeps from the windows.
    std::optional<Message> unhandled;
    bool shiftHeld = false;
};

FilteredInput FilterInput(GdkEvent* event)
{
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: break;
    default: return {};
    }
    GtkWidget* widget = EventWidget(event);
    CWnd* target = widget != nullptr ? CWnd::FromWidget(widget) : nullptr;
    if (target == nullptr) {
        return {};
    }
    // While a modal dialog or menu holds the grab, input outside it is GTK's to refuse.
    GtkWidget* grab = gtk_grab_get_current();
    if (grab != nullptr && widget != grab && !gtk_widget_is_ancestor(widget, grab)) {
        return {};
    }
    std::optional<Message> message =
        TranslateInputEvent(event, target->GetSafeHwnd(), target->ClientToScreen(POINT{0, 0}));
    if (!message) {
        return {};
    }
    if (WalkPreTranslate(*message)) {
        return FilteredInput{true, std::nullopt, false};
    }
    GdkModifierType state = GdkModifierType(0);
    gdk_event_get_state(event, &state);
    return FilteredInput{false, message, (state & GDK_SHIFT_MASK) != 0};
}

// Shift+F10 or the Menu key: the focused window is asked for its context menu at its own
// top-left corner, and then each parent, as the default window procedure passes it on.
void RaiseKeyboardContextMenu(const Message& message)
{
    CWnd* target = CWnd::FromHandle(message.hwnd);
    if (target == nullptr) {
        return;
    }
    const POINT corner = target->ClientToScreen(POINT{0, 0});
    target->SendMessage(WM_CONTEXTMENU, message.hwnd.value, MAKELPARAM(corner.x, corner.y));
}

// A right-button release no filter took goes to the window the framework draws itself, whose
// default handling asks for the context menu. A window made from a foreign widget (a web view)
// answers its own clicks, so it gets none.
void DeliverUnhandledRelease(const Message& message)
{
    CWnd* target = CWnd::FromHandle(message.hwnd);
    if (target != nullptr && target->GetClientContainer() != nullptr) {
        target->WindowProc(message.message, message.wParam, message.lParam);
    }
}

void RouteEvent(GdkEvent* event, gpointer)
{
    FilteredInput input;
    Guarded("input filter failed", [&] { input = FilterInput(event); });
    if (input.consumed) {
        return;
    }
    const ContextMenuSource menu =
        input.unhandled ? ContextMenuSourceOf(input.unhandled->message, input.unhandled->wParam, input.shiftHeld)
                        : ContextMenuSource::None;
    if (menu == ContextMenuSource::Keyboard) {
        // The key opens the window's menu instead of reaching the focused widget.
        Guarded("context menu handler failed", [&] { RaiseKeyboardContextMenu(*input.unhandled); });
        return;
    }
    gtk_main_do_event(event);
    // The release completes in the toolkit first, so the menu opens with no button held; the
    // handler may have destroyed the window meanwhile, which the handle lookup notices.
    if (menu == ContextMenuSource::Pointer) {
        Guarded("context menu handler failed", [&] { DeliverUnhandledRelease(*input.unhandled); });
    }
}

} // namespace

void EnsureInputRouter()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        gdk_event_handler_set(RouteEvent, nullptr, nullptr);
    }
}

std::optional<Message> TranslateInputEvent(const GdkEvent* event, HWND target, POINT origin)
{
    switch (event->type) {
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_BUTTON_RELEASE: {
        const GdkEventButton& b = event->button;
        const bool left = b.button == 1;
        if (!left && b.button != 3) {
            return std::nullopt;
        }
        UINT id = 0;
        WPARAM keys = KeyStateOf(b.state);
        if (event->type == GDK_BUTTON_RELEASE) {
            id = left ? WM_LBUTTONUP : WM_RBUTTONUP;
            keys &= ~ButtonFlag(b.button);
        } else {
            id = event->type == GDK_2BUTTON_PRESS ? (left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK)
                                                  : (left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN);
            keys |= ButtonFlag(b.button);
        }
        return MouseMessage(target, origin, id, keys, b.x_root, b.y_root);
    }
    case GDK_MOTION_NOTIFY: {
        const GdkEventMotion& m = event->motion;
        return MouseMessage(target, origin, WM_MOUSEMOVE, KeyStateOf(m.state), m.x_root, m.y_root);
    }
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE: {
        const GdkEventKey& k = event->key;
        LPARAM lParam = static_cast<LPARAM>(k.hardware_keycode & 0xFF) << 16;
        if ((k.state & GDK_MOD1_MASK) != 0)
            lParam |= kKeyAltHeld;
        if ((k.state & GDK_SHIFT_MASK) != 0)
            lParam |= kKeyShiftHeld;
        if ((k.state & GDK_CONTROL_MASK) != 0)
            lParam |= kKeyControlHeld;
        return Message{target, event->type == GDK_KEY_PRESS ? WM_KEYDOWN : WM_KEYUP, VirtualKeyFromKeyval(k.keyval),
                       lParam, GetCursorPos()};
    }
    default: return std::nullopt;
    }
}

UINT VirtualKeyFromKeyval(guint keyval)
{
    const guint upper = gdk_keyval_to_upper(keyval);
    if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z) {
        return 'A' + (upper - GDK_KEY_A);
    }
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) {
        return '0' + (keyval - GDK_KEY_0);
    }
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
        return VK_F1 + (keyval - GDK_KEY_F1);
    }
    switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Left: return VK_LEFT;
    case GDK_KEY_Up: return VK_UP;
    case GDK_KEY_Right: return VK_RIGHT;
    case GDK_KEY_Down: return VK_DOWN;
    case GDK_KEY_Delete: return VK_DELETE;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_Menu: return VK_APPS;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R: return VK_MENU;
    default: return 0;
    }
}

} // namespace telvara
