// telvara-ctl doctor: what the client would use in this session, for a user to report.
#include <gio/gio.h>

#include <cstdlib>

#include "platform/GObjectHolders.h"
#include "platform/hotkey/HotKeyBackend.h"
#include "platform/locale/Translation.h"
#ifdef TELVARA_IDLE_NOTIFY_PROBE
#include "platform/idle/wayland/IdleNotifyProbe.h"
#endif
#include "tools/ctl/CtlCommand.h"
#include "tools/ctl/SessionReport.h"

namespace telvara::ctl {
namespace {

constexpr const char* kDoctorUsage =
    TrNoop("usage: telvara-ctl doctor\n"
           "print the display server, tray icon, hot key, idle-time source, web engine,\n"
           "renderer and proxy the client would use in this session\n");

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

// Whether a desktop portal answers, and the version of its GlobalShortcuts interface (0 for none).
// The portal may be started by the question, so it gets longer than a name lookup.
void AskDesktopPortal(GDBusConnection* bus, SessionFacts& facts)
{
    GError* failure = nullptr;
    GVariantPtr reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.DBus.Properties",
        "Get", g_variant_new("(ss)", "org.freedesktop.portal.GlobalShortcuts", "version"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, 3 * kBusTimeoutMs, nullptr, &failure));
    GErrorPtr error(failure);
    facts.desktopPortal =
        reply != nullptr || !(g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
                              g_error_matches(failure, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
                              g_error_matches(failure, G_IO_ERROR, G_IO_ERROR_TIMED_OUT));
    if (!reply)
        return;
    GVariantPtr value(g_variant_get_child_value(reply.get(), 0));
    GVariantPtr version(g_variant_get_variant(value.get()));
    if (g_variant_is_of_type(version.get(), G_VARIANT_TYPE_UINT32))
        facts.globalShortcutsVersion = g_variant_get_uint32(version.get());
}

} // namespace

int RunDoctor(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << Tr(kDoctorUsage);
        return kExitOk;
    }
    if (!context.args.empty())
        return UsageError(context, Tr("doctor takes no arguments"), Tr(kDoctorUsage));
    SessionFacts facts;
    facts.gdkBackend = Environment("GDK_BACKEND");
    facts.waylandDisplay = Environment("WAYLAND_DISPLAY");
    facts.x11Display = Environment("DISPLAY");
    facts.desktop = Environment("XDG_CURRENT_DESKTOP");
    facts.sessionType = Environment("XDG_SESSION_TYPE");
    facts.compositingDisabled = !Environment("WEBKIT_DISABLE_COMPOSITING_MODE").empty();
    facts.hotKeyOverride = Environment(kHotKeyBackendVariable);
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
            AskDesktopPortal(bus.get(), facts);
        }
    }
#ifdef TELVARA_IDLE_NOTIFY_PROBE
    // A compositor that does not list its globals within the limit counts as offering nothing.
    if (ChosenDisplayServer(facts) == "wayland")
        facts.idleNotifier = CompositorOffersIdleNotify(facts.waylandDisplay, kCompositorAnswerLimit).value_or(false);
#endif
    context.out << DescribeSession(facts) << DoctorProxyLine(context.environment);
    return kExitOk;
}

} // namespace telvara::ctl
