// What telvara-ctl doctor says about a session: the facts it found and the lines it prints.
#pragma once

#include <string>

namespace telvara::ctl {

// What the doctor found out about the session it runs in.
struct SessionFacts {
    std::string gdkBackend;     // GDK_BACKEND, empty when unset
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string x11Display;     // DISPLAY
    std::string desktop;        // XDG_CURRENT_DESKTOP
    std::string sessionType;    // XDG_SESSION_TYPE
    bool sessionBus = false;
    bool statusNotifierWatcher = false;  // org.kde.StatusNotifierWatcher has an owner
    bool gnomeIdleMonitor = false;       // org.gnome.Mutter.IdleMonitor has an owner
    bool screenSaver = false;            // org.freedesktop.ScreenSaver has an owner
    bool desktopPortal = false;          // org.freedesktop.portal.Desktop answers
    bool idleNotifier = false;           // the Wayland compositor offers ext_idle_notifier_v1
    unsigned globalShortcutsVersion = 0; // the desktop portal's GlobalShortcuts version, 0 for none
    std::string hotKeyOverride;          // TELVARA_HOTKEY
    bool compositingDisabled = false;    // WEBKIT_DISABLE_COMPOSITING_MODE is set
    std::string webEngineVersion;        // the WebKitGTK version the client was built with
};

// The display server the client's toolkit would choose: "wayland", "x11" or "" for none.
std::string ChosenDisplayServer(const SessionFacts& facts);

// The report, one "name: value" line each: display server, desktop, tray icon, hot key, idle
// time, web engine and renderer.
std::string DescribeSession(const SessionFacts& facts);

} // namespace telvara::ctl
