// What telvara-ctl doctor reports for a session: the display server the toolkit would choose and
// the tray, hot key and idle source the client would use there.
#include <gtest/gtest.h>

#include <string>

#include "tools/ctl/SessionReport.h"

namespace telvara::ctl {
namespace {

// Returns the text after the first "name: " up to the next newline, or "(missing)" when the label
// is absent; for "hot key: Alt+D\n" the start is the match plus 7 label characters plus 2 for ":
// ", giving "Alt+D".
std::string Line(const std::string& report, const std::string& name)
{
    const auto at = report.find(name + ": ");
    if (at == std::string::npos)
        return "(missing)";
    const auto start = at + name.size() + 2;
    // When no newline follows, find returns npos and the oversized count makes substr stop at the
    // end of the report, so a last line without a newline still reads whole.
    return report.substr(start, report.find('\n', start) - start);
}

// An empty backend lets Wayland win over X11 when both displays are set; a backend list is tried
// in order, and naming only a backend whose display is unset yields "" even if the other display
// exists.
TEST(SessionReport, TheToolkitsChoiceOfDisplayServer)
{
    const struct {
        const char* backend;
        const char* wayland;
        const char* x11;
        const char* chosen;
    } cases[] = {
        {"", "wayland-0", ":0", "wayland"},
        {"", "", ":0", "x11"},
        {"", "", "", ""},
        {"x11", "wayland-0", ":0", "x11"},
        {"x11", "wayland-0", "", ""},
        {"wayland", "", ":0", ""},
        {"wayland,x11", "", ":0", "x11"},
        {"wayland", "wayland-1", "", "wayland"},
    };
    for (const auto& c : cases) {
        SessionFacts facts;
        facts.gdkBackend = c.backend;
        facts.waylandDisplay = c.wayland;
        facts.x11Display = c.x11;
        // The streamed fields identify which row failed, since the table has no names.
        EXPECT_EQ(ChosenDisplayServer(facts), c.chosen) << c.backend << "|" << c.wayland << "|" << c.x11;
    }
}

// A session with these displays and these names owned on its bus.
SessionFacts Session(const char* wayland, const char* x11, bool bus, bool watcher, bool gnomeIdle, bool screenSaver)
{
    // The backend, hot-key override, portal and idle-notifier fields keep their defaults here;
    // callers set them afterwards when a case needs them.
    SessionFacts facts;
    facts.waylandDisplay = wayland;
    facts.x11Display = x11;
    facts.sessionBus = bus;
    facts.statusNotifierWatcher = watcher;
    facts.gnomeIdleMonitor = gnomeIdle;
    facts.screenSaver = screenSaver;
    return facts;
}

// The same session whose Wayland compositor offers ext_idle_notifier_v1.
SessionFacts WithIdleNotifier(SessionFacts facts)
{
    facts.idleNotifier = true;
    return facts;
}

// Beyond the plain cases, the rows fix precedence: a status-notifier watcher beats XEmbed, and
// XEmbed appears only with an X11 display. GNOME's idle monitor outranks the screen saver, which
// outranks the compositor's idle notifications, and the X11 screen-saver is used on X11 even when
// the notifier is offered. No portal is set here, so Wayland rows expect "not bound".
TEST(SessionReport, TrayHotKeyAndIdleFollowTheSession)
{
    const struct {
        const char* name;
        SessionFacts facts;
        const char* tray;
        const char* hotKey;
        const char* idle;
    } cases[] = {
        {"KDE on Wayland", Session("wayland-0", "", true, true, false, true), "status-notifier item", "not bound",
         "the screen saver"},
        {"GNOME on Wayland without the extension", Session("wayland-0", ":0", true, false, true, true), "none",
         "not bound", "GNOME's idle monitor"},
        {"XFCE on X11", Session("", ":0", true, false, false, false), "XEmbed icon", "Alt+D", "the X11 screen-saver"},
        {"X11 with a status-notifier panel", Session("", ":0", true, true, false, false), "status-notifier item",
         "Alt+D", "the X11 screen-saver"},
        {"a bare Wayland compositor", Session("wayland-0", "", false, false, false, false), "none", "not bound",
         "none"},
        {"sway with idle notifications", WithIdleNotifier(Session("wayland-1", "", true, true, false, false)),
         "status-notifier item", "not bound", "the compositor's idle notifications"},
        {"KDE on Wayland that also offers them", WithIdleNotifier(Session("wayland-0", "", true, true, false, true)),
         "status-notifier item", "not bound", "the screen saver"},
        {"X11 beside a compositor that offers them", WithIdleNotifier(Session("", ":0", true, false, false, false)),
         "XEmbed icon", "Alt+D", "the X11 screen-saver"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = DescribeSession(c.facts);
        // rfind(text, 0) == 0 is a starts-with test, while the hot-key check only needs
        // containment because that line may carry a reason around the key.
        EXPECT_EQ(Line(report, "tray icon").rfind(c.tray, 0), 0u) << report;
        EXPECT_NE(Line(report, "hot key").find(c.hotKey), std::string::npos) << report;
        EXPECT_EQ(Line(report, "idle time").rfind(c.idle, 0), 0u) << report;
    }
}

// A portal whose GlobalShortcuts version is 0 counts as lacking the interface. The override
// "portal" forces the portal even on X11, plain X11 keeps the root-window grab despite a portal,
// and "x11" on Wayland leaves the key unbound.
TEST(SessionReport, TheHotKeyOffX11GoesThroughTheDesktopPortalWhereItOffersGlobalShortcuts)
{
    const struct {
        const char* name;
        const char* wayland;
        const char* x11;
        bool bus;
        bool portal;
        unsigned portalVersion;
        const char* override;
        const char* hotKey;
    } cases[] = {
        {"KDE on Wayland", "wayland-0", "", true, true, 1, "",
         "Alt+D through the desktop portal's GlobalShortcuts (version 1)"},
        {"a Wayland portal without the interface", "wayland-0", "", true, true, 0, "",
         "not bound (the desktop portal offers no GlobalShortcuts)"},
        {"a Wayland session bus without a portal", "wayland-0", "", true, false, 0, "",
         "not bound (no desktop portal on the session bus)"},
        {"Wayland without a session bus", "wayland-0", "", false, false, 0, "",
         "not bound (no session bus for the desktop portal)"},
        {"XWayland with the portal asked for", "", ":0", true, true, 2, "portal",
         "Alt+D through the desktop portal's GlobalShortcuts (version 2)"},
        {"X11 with a portal there", "", ":0", true, true, 2, "", "Alt+D through a key grab on the X11 root window"},
        {"Wayland with the grab asked for", "wayland-0", "", true, true, 1, "x11",
         "not bound (no global key grab on this display)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The watcher and idle sources are off because only the hot-key line is checked here.
        SessionFacts facts = Session(c.wayland, c.x11, c.bus, false, false, false);
        facts.desktopPortal = c.portal;
        facts.globalShortcutsVersion = c.portalVersion;
        facts.hotKeyOverride = c.override;
        // The second DescribeSession call only builds the failure message.
        EXPECT_EQ(Line(DescribeSession(facts), "hot key").rfind(c.hotKey, 0), 0u) << DescribeSession(facts);
    }
}

// Checks each line's exact wording for one X11 session, including how the engine version and the
// disabled compositing are shown.
TEST(SessionReport, EveryLineIsThereWithTheEngineAndRenderer)
{
    SessionFacts facts;
    facts.x11Display = ":1";
    facts.desktop = "XFCE";
    facts.sessionType = "x11";
    facts.webEngineVersion = "2.48.1";
    facts.compositingDisabled = true;
    const std::string report = DescribeSession(facts);
    EXPECT_EQ(Line(report, "display server"), "X11 (DISPLAY=:1)");
    EXPECT_EQ(Line(report, "desktop"), "XFCE (x11 session)");
    EXPECT_EQ(Line(report, "web engine"), "WebKitGTK 2.48.1");
    // With compositingDisabled set, the renderer line only has to name the environment variable,
    // wherever it appears in the line.
    EXPECT_NE(Line(report, "renderer").find("WEBKIT_DISABLE_COMPOSITING_MODE"), std::string::npos);
    // A default SessionFacts has no engine version, which must read as "version unknown" instead
    // of dropping the line.
    EXPECT_EQ(Line(DescribeSession(SessionFacts{}), "web engine"), "WebKitGTK (version unknown)");
}

} // namespace
} // namespace telvara::ctl
