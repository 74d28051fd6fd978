// Which hot-key backend a session gets; the client and telvara-ctl doctor decide it alike.
#pragma once

#include <string_view>

namespace telvara {

enum class HotKeyBackend {
    X11Grab, // a key grab on the X11 root window
    Portal,  // the desktop's GlobalShortcuts portal on the session bus
};

// The environment variable that overrides the choice: "portal" or "x11".
inline constexpr char kHotKeyBackendVariable[] = "TELVARA_HOTKEY";

// An X11 display (or none at all) gets the key grab and any other display (Wayland) the portal.
// TELVARA_HOTKEY=portal asks for the portal on X11 too: a client started with GDK_BACKEND=x11
// on a Wayland desktop runs on XWayland, whose key grab sees the key only while one of its own
// windows has the focus. TELVARA_HOTKEY=x11 keeps the grab (it binds nothing off X11).
inline HotKeyBackend ChooseHotKeyBackend(bool x11OrNoDisplay, std::string_view override)
{
    if (override == "portal")
        return HotKeyBackend::Portal;
    if (override == "x11")
        return HotKeyBackend::X11Grab;
    return x11OrNoDisplay ? HotKeyBackend::X11Grab : HotKeyBackend::Portal;
}

} // namespace telvara
