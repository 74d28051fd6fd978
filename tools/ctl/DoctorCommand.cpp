// telvara-ctl doctor: what the client would use in this session, for a user to report.
#include <gio/gio.h>

#include <cstdlib>

#include "platform/GObjectHolders.h"
#ifdef TELVARA_IDLE_NOTIFY_PROBE
#include "platform/idle/wayland/IdleNotifyProbe.h"
#endif
#include "tools/ctl/CtlCommand.h"
#include "tools/ctl/SessionReport.h"

namespace telvara::ctl {
namespace {

constexpr std::string_view kDoctorUsage = "usage: telvara-ctl doctor\n"
                                          "print the display server, tray icon, hot key, idle-time source, web engine\n"
                                          "and renderer the client would use in this session\n";

// How long the session bus may take to answer one question.
constexpr int kBusTimeoutMs = 1000;
#ifdef TELVARA_IDLE_NOTIFY_PROBE
// How long the compositor may take to list its globals.
constexpr std::chrono::milliseconds kCompositorAnswerLimit{1000};
#endif

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool HasOwner(GDBusConnection* bus, const char* name)
{
    GVariantPtr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, nullptr));
    gboolean owned = FALSE;
    if (reply)
        g_variant_get(reply.get(), "(b)", &owned);
    return owned != FALSE;
}

} // namespace

int RunDoctor(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << kDoctorUsage;
        return kExitOk;
    }
    if (!context.args.empty())
        return UsageError(context, "doctor takes no arguments", kDoctorUsage);
    SessionFacts facts;
    facts.gdkBackend = Environment("GDK_BACKEND");
    facts.waylandDisplay = Environment("WAYLAND_DISPLAY");
    facts.x11Display = Environment("DISPLAY");
    facts.desktop = Environment("XDG_CURRENT_DESKTOP");
    facts.sessionType = Environment("XDG_SESSION_TYPE");
    facts.compositingDisabled = !Environment("WEBKIT_DISABLE_COMPOSITING_MODE").empty();
#ifdef TELVARA_WEBKIT_VERSION
    facts.webEngineVersion = TELVARA_WEBKIT_VERSION;
#endif
    // Only an existing bus is asked: the doctor starts none.
    if (!Environment("DBUS_SESSION_BUS_ADDRESS").empty()) {
        GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
        if (bus) {
            facts.sessionBus = true;
            facts.statusNotifierWatcher = HasOwner(bus.get(), "org.kde.StatusNotifierWatcher");
            facts.gnomeIdleMonitor = HasOwner(bus.get(), "org.gnome.Mutter.IdleMonitor");
            facts.screenSaver = HasOwner(bus.get(), "org.freedesktop.ScreenSaver");
        }
    }
#ifdef TELVARA_IDLE_NOTIFY_PROBE
    // A compositor that does not list its globals within the limit counts as offering nothing.
    if (ChosenDisplayServer(facts) == "wayland")
        facts.idleNotifier = CompositorOffersIdleNotify(facts.waylandDisplay, kCompositorAnswerLimit).value_or(false);
#endif
    context.out << DescribeSession(facts);
    return kExitOk;
}

} // namespace telvara::ctl
