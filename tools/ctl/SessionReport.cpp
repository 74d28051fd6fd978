// The lines of telvara-ctl doctor, decided from the facts the command found.
#include "tools/ctl/SessionReport.h"

#include "platform/hotkey/HotKeyBackend.h"
#include "platform/locale/Translation.h"

namespace telvara::ctl {

// rfind(..., 0) == 0 tests for a prefix. With GDK_BACKEND "wayland,x11", no WAYLAND_DISPLAY and
// DISPLAY ":0", the result is "x11". With "x11" and only a Wayland display, the result is ""
// because that list leaves no backend to fall back to.
std::string ChosenDisplayServer(const SessionFacts& facts)
{
    const bool wayland = !facts.waylandDisplay.empty();
    const bool x11 = !facts.x11Display.empty();
    // GDK tries the backends GDK_BACKEND lists, in order; without it, Wayland before X11.
    if (facts.gdkBackend.rfind("x11", 0) == 0)
        return x11 ? "x11" : "";
    if (facts.gdkBackend.rfind("wayland", 0) == 0)
        return wayland ? "wayland" : (facts.gdkBackend.find("x11") != std::string::npos && x11 ? "x11" : "");
    return wayland ? "wayland" : x11 ? "x11" : "";
}

// Lines are appended in a fixed order through the line lambda, and every section is decided from
// server, the single chosen display server.
std::string DescribeSession(const SessionFacts& facts)
{
    const std::string server = ChosenDisplayServer(facts);
    std::string report;
    auto line = [&](const char* name, const std::string& value) { report += std::string(name) + ": " + value + "\n"; };

    // Only the chosen server's variable is shown, even when both are set.
    line("display server", server == "wayland" ? "Wayland (WAYLAND_DISPLAY=" + facts.waylandDisplay + ")"
                           : server == "x11"   ? "X11 (DISPLAY=" + facts.x11Display + ")"
                                               : Tr("none (neither WAYLAND_DISPLAY nor DISPLAY names a display)"));
    const std::string desktop = facts.desktop.empty() ? Tr("unknown") : facts.desktop;
    line("desktop",
         facts.sessionType.empty() ? desktop : TrFormat("%s (%s session)", desktop.c_str(), facts.sessionType.c_str()));

    std::string tray;
    // A status-notifier watcher wins on any display server. Otherwise an XEmbed icon is reported
    // only on X11, and the session-bus flag changes only the wording.
    if (facts.statusNotifierWatcher)
        tray = Tr("status-notifier item (a status-notifier watcher is on the session bus)");
    else if (server == "x11")
        tray = facts.sessionBus ? Tr("XEmbed icon (no status-notifier watcher on the session bus)")
                                : Tr("XEmbed icon (no status-notifier watcher, no session bus)");
    else
        tray = facts.sessionBus
                   ? Tr("none: no status-notifier watcher, and XEmbed icons exist only on X11")
                   : Tr("none: no status-notifier watcher and no session bus, and XEmbed icons exist only on X11");
    line("tray icon", tray);

    std::string hotKey;
    // The first argument is true whenever the server is not Wayland, including when there is no
    // display at all, so an X11 grab may be chosen and then reported as not bound when there is no
    // X11 display.
    if (ChooseHotKeyBackend(server != "wayland", facts.hotKeyOverride) == HotKeyBackend::X11Grab)
        hotKey = server == "x11" ? Tr("Alt+D through a key grab on the X11 root window")
                                 : Tr("not bound (no global key grab on this display)");
    else if (facts.globalShortcutsVersion > 0)
        hotKey =
            TrFormat("Alt+D through the desktop portal's GlobalShortcuts (version %u), once the desktop accepts it",
                     facts.globalShortcutsVersion);
    else if (!facts.sessionBus)
        hotKey = Tr("not bound (no session bus for the desktop portal)");
    else
        hotKey = facts.desktopPortal ? Tr("not bound (the desktop portal offers no GlobalShortcuts)")
                                     : Tr("not bound (no desktop portal on the session bus)");
    line("hot key", hotKey);

    std::string idle;
    // The sources are tried in a fixed order: the X11 extension, GNOME's monitor, the ScreenSaver
    // interface, and the idle-notify protocol, which is used only under Wayland.
    if (server == "x11")
        idle = Tr("the X11 screen-saver extension");
    else if (facts.gnomeIdleMonitor)
        idle = Tr("GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)");
    else if (facts.screenSaver)
        idle = Tr("the screen saver's session idle time (org.freedesktop.ScreenSaver)");
    else if (server == "wayland" && facts.idleNotifier)
        idle = Tr("the compositor's idle notifications (ext-idle-notify-v1)");
    else
        idle = Tr("none (the user counts as always active)");
    line("idle time", idle);

    // An empty version string is shown as "(version unknown)" rather than as a blank after the
    // engine name.
    line("web engine", "WebKitGTK " + (facts.webEngineVersion.empty() ? std::string(Tr("(version unknown)"))
                                                                      : facts.webEngineVersion));
    line("renderer", facts.compositingDisabled
                         ? Tr("software, accelerated compositing off (WEBKIT_DISABLE_COMPOSITING_MODE)")
                         : Tr("the engine's choice (accelerated compositing where the GPU allows)"));
    return report;
}

} // namespace telvara::ctl
