// Hot keys with XGrabKey on the root window, caught through a GDK window filter.
#include "platform/hotkey/x11/X11HotKey.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"

namespace telvara {
namespace {

// Only these four bits are compared in Filter, so CapsLock (LockMask) and the NumLock bit in an
// event's state never stop a match. For example, Ctrl+Alt pressed with NumLock on gives
// ControlMask|Mod1Mask|Mod2Mask, which is cut here to ControlMask|Mod1Mask.
constexpr unsigned kRelevantMods = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;

// Null when there is no default GDK display or the display is not X11; Register and Grab then
// fail.
Display* XDisplay()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
        return nullptr;
    }
    return GDK_DISPLAY_XDISPLAY(display);
}

// The modifier bit NumLock sets on this server (usually Mod2).
unsigned NumLockMask(Display* display)
{
    // Mod2Mask stays the answer when the server has no NumLock keycode, no modifier map, or
    // NumLock in no modifier row.
    unsigned mask = Mod2Mask;
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (map != nullptr && numLock != 0) {
        // The map has eight rows (Shift, Lock, Control, Mod1 to Mod5) of max_keypermod keycodes
        // each, and the row index is the bit number. NumLock found in row 4 gives 1u << 4, which
        // is Mod2Mask; if it sits in several rows, the last one found wins.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) {
                    mask = 1u << modifier;
                }
            }
        }
    }
    if (map != nullptr) {
        XFreeModifiermap(map);
    }
    return mask;
}

// Letters map to the lowercase keysyms, so 'C' gives XK_a + 2, which is XK_c. Any key outside
// letters, digits and F1 to F12 gives NoSymbol, and Register refuses it.
KeySym KeySymFor(UINT virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return XK_0 + (virtualKey - '0');
    if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
        return XK_F1 + (virtualKey - VK_F1);
    return NoSymbol;
}

// Alt becomes Mod1 and Win becomes Mod4; other modifier bits are left out of the mask but are
// still stored in the binding for WM_HOTKEY.
unsigned MaskFor(UINT modifiers)
{
    unsigned mask = 0;
    if ((modifiers & MOD_ALT) != 0)
        mask |= Mod1Mask;
    if ((modifiers & MOD_CONTROL) != 0)
        mask |= ControlMask;
    if ((modifiers & MOD_SHIFT) != 0)
        mask |= ShiftMask;
    if ((modifiers & MOD_WIN) != 0)
        mask |= Mod4Mask;
    return mask;
}

} // namespace

// Each Unregister erases the last entry, so the loop ends. It also releases grabs no longer shared
// and removes the filter once the list is empty.
X11HotKeyService::~X11HotKeyService()
{
    while (!m_bindings.empty()) {
        Unregister(m_bindings.back().owner, m_bindings.back().id);
    }
}

bool X11HotKeyService::Grab(int keycode, unsigned mask, bool grab)
{
    Display* display = XDisplay();
    if (display == nullptr) {
        return false;
    }
    GdkDisplay* gdkDisplay = gdk_display_get_default();
    const Window root = DefaultRootWindow(display);
    const unsigned numLock = NumLockMask(display);
    // X matches a grab's modifiers exactly, so each combination is grabbed four times: plain, with
    // CapsLock, with NumLock, and with both.
    const unsigned extras[] = {0, LockMask, numLock, LockMask | numLock};
    // Another client holding the same grab answers with BadAccess; trapping turns that into a
    // failed registration instead of a fatal X error.
    gdk_x11_display_error_trap_push(gdkDisplay);
    for (unsigned extra : extras) {
        if (grab) {
            // Asynchronous modes keep the keyboard and pointer processing events while the grabbed
            // key is down.
            XGrabKey(display, keycode, mask | extra, root, False, GrabModeAsync, GrabModeAsync);
        } else {
            XUngrabKey(display, keycode, mask | extra, root);
        }
    }
    // The pop waits for the server's replies and returns the first error code, so a failure in any
    // of the four requests makes the result false.
    return gdk_x11_display_error_trap_pop(gdkDisplay) == 0;
}

bool X11HotKeyService::Register(HWND owner, int id, UINT modifiers, UINT virtualKey)
{
    Display* display = XDisplay();
    // A null owner is refused, since WM_HOTKEY would have nowhere to go.
    if (display == nullptr || !owner) {
        return false;
    }
    const bool taken = std::any_of(m_bindings.begin(), m_bindings.end(),
                                   [&](const Binding& b) { return b.owner == owner && b.id == id; });
    const KeySym symbol = KeySymFor(virtualKey);
    // Keycode 0 means no key in the current keymap produces the symbol.
    const int keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (taken || keycode == 0) {
        return false;
    }
    const unsigned mask = MaskFor(modifiers);
    if (!Grab(keycode, mask, true)) {
        // Ungrabbing all four undoes the combinations that succeeded before the failure;
        // XUngrabKey releases only this client's grabs, so the other program keeps its grab.
        Grab(keycode, mask, false); // drop the combinations that did succeed
        Report(ReportLevel::Trace, "hot key %u+%u is taken by another program\n", modifiers, virtualKey);
        return false;
    }
    // Keycode and mask are stored for Filter and Unregister; modifiers and virtualKey are stored
    // for the WM_HOTKEY lParam.
    m_bindings.push_back(Binding{owner, id, modifiers, virtualKey, keycode, mask});
    UpdateFilter();
    return true;
}

bool X11HotKeyService::Unregister(HWND owner, int id)
{
    auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                              [&](const Binding& b) { return b.owner == owner && b.id == id; });
    if (found == m_bindings.end()) {
        return false;
    }
    // The binding is copied because erase invalidates found.
    const Binding binding = *found;
    m_bindings.erase(found);
    // Different owner and id pairs may grab the same keycode and mask, so the grab is released
    // only when the last of them goes.
    const bool shared = std::any_of(m_bindings.begin(), m_bindings.end(), [&](const Binding& b) {
        return b.keycode == binding.keycode && b.mask == binding.mask;
    });
    if (!shared) {
        Grab(binding.keycode, binding.mask, false);
    }
    UpdateFilter();
    return true;
}

// m_filterInstalled makes the filter go on with the first binding and off after the last, with
// exactly one add or remove each time.
void X11HotKeyService::UpdateFilter()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) {
        return;
    }
    GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    if (!m_bindings.empty() && !m_filterInstalled) {
        gdk_window_add_filter(root, Filter, this);
        m_filterInstalled = true;
    } else if (m_bindings.empty() && m_filterInstalled) {
        gdk_window_remove_filter(root, Filter, this);
        m_filterInstalled = false;
    }
}

// Both press and release of a bound combination are removed from GDK's processing, but only the
// press posts WM_HOTKEY. When two bindings share a combination, only the first one in the list
// receives it.
GdkFilterReturn X11HotKeyService::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self)
{
    auto* event = static_cast<XEvent*>(xevent);
    if (event->type != KeyPress && event->type != KeyRelease) {
        return GDK_FILTER_CONTINUE;
    }
    auto* service = static_cast<X11HotKeyService*>(self);
    const unsigned state = event->xkey.state & kRelevantMods;
    for (const Binding& b : service->m_bindings) {
        if (static_cast<int>(event->xkey.keycode) == b.keycode && state == b.mask) {
            if (event->type == KeyPress) {
                Guarded("hot key: posting WM_HOTKEY failed", [&] {
                    // wParam carries the id; lParam carries the modifiers in its low word and the
                    // virtual key in its high word.
                    PostMessage(b.owner, WM_HOTKEY, static_cast<WPARAM>(b.id), MAKELPARAM(b.modifiers, b.virtualKey));
                });
            }
            return GDK_FILTER_REMOVE;
        }
    }
    return GDK_FILTER_CONTINUE;
}

} // namespace telvara
