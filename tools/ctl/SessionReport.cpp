// The lines of telvara-ctl doctor, decided from the facts the command found.
#include "tools/ctl/SessionReport.h"

#include "platform/hotkey/HotKeyBackend.h"

namespace telvara::ctl {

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

std::string DescribeSession(const SessionFacts& facts)
{
    const std::string server = ChosenDisplayServer(facts);
    std::string report;
    auto line = [&](const char* name, const std::string& value) { report += std::string(name) + ": " + value + "\n"; };

    line("display server", server == "wayland" ? "Wayland (WAYLAND_DISPLAY=" + facts.waylandDisplay + ")"
                           : server == "x11"   ? "X11 (DISPLAY=" + facts.x11Display + ")"
                                               : "none (neither WAYLAND_DISPLAY nor DISPLAY names a display)");
    line("desktop", (facts.desktop.empty() ? std::string("unknown") : facts.desktop) +
                        (facts.sessionType.empty() ? "" : " (" + facts.sessionType + " session)"));

    std::string tray;
    if (facts.statusNotifierWatcher)
        tray = "status-notifier item (a status-notifier watcher is on the session bus)";
    else if (server == "x11")
        tray = std::string("XEmbed icon (no status-notifier watcher") +
               (facts.sessionBus ? " on the session bus)" : ", no session bus)");
    else
        tray = std::string("none: no status-notifier watcher") + (facts.sessionBus ? "" : " and no session bus") +
               ", and XEmbed icons exist only on X11";
    line("tray icon", tray);

    std::string hotKey;
    if (ChooseHotKeyBackend(server != "wayland", facts.hotKeyOverride) == HotKeyBackend::X11Grab)
        hotKey = server == "x11" ? "Alt+D through a key grab on the X11 root window"
                                 : "not bound (no global key grab on this display)";
    else if (facts.globalShortcutsVersion > 0)
        hotKey = "Alt+D through the desktop portal's GlobalShortcuts (version " +
                 std::to_string(facts.globalShortcutsVersion) + "), once the desktop accepts it";
    else if (!facts.sessionBus)
        hotKey = "not bound (no session bus for the desktop portal)";
    else
        hotKey = facts.desktopPortal ? "not bound (the desktop portal offers no GlobalShortcuts)"
                                     : "not bound (no desktop portal on the session bus)";
    line("hot key", hotKey);

    std::string idle;
    if (server == "x11")
        idle = "the X11 screen-saver extension";
    else if (facts.gnomeIdleMonitor)
        idle = "GNOME's idle monitor (org.gnome.Mutter.IdleMonitor)";
    else if (facts.screenSaver)
        idle = "the screen saver's session idle time (org.freedesktop.ScreenSaver)";
    else if (server == "wayland" && facts.idleNotifier)
        idle = "the compositor's idle notifications (ext-idle-notify-v1)";
    else
        idle = "none (the user counts as always active)";
    line("idle time", idle);

    line("web engine",
         "WebKitGTK " + (facts.webEngineVersion.empty() ? std::string("(version unknown)") : facts.webEngineVersion));
    line("renderer", facts.compositingDisabled
                         ? "software, accelerated compositing off (WEBKIT_DISABLE_COMPOSITING_MODE)"
                         : "the engine's choice (accelerated compositing where the GPU allows)");
    return report;
}

} // namespace telvara::ctl
