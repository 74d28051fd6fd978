// A stand-in notification service for the journeys: owns org.freedesktop.Notifications on the
// session bus, writes each Notify call to a log and, when asked, answers it with ActionInvoked.
//
//   fake-notifications LOG [ACTION]
//
// Log lines: "ready" once the name is owned, then "notify|app|summary|body|key,label,..." per call.
#include <gio/gio.h>

#include <cstdio>
#include <string>

#include "tests/support/NotificationsInterface.h"

namespace {

using telvara::testing::kNotificationsInterfaceXml;

std::string g_logFile;
// The action key sent back through ActionInvoked after each Notify; empty means no signal is sent.
std::string g_answer;
// Ids start at 1 and rise by one per Notify; replaces_id is read but never reuses an id.
guint32 g_next = 1;
GDBusNodeInfo* g_info = nullptr;

void Log(const std::string& line)
{
    if (FILE* file = std::fopen(g_logFile.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// The signal goes out on the same path and interface as the call, so it comes from the object the
// client called.
void OnCall(GDBusConnection* bus, const gchar*, const gchar* path, const gchar* interface, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer)
{
    const std::string name = method;
    if (name == "Notify") {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        // Strings borrow from parameters; the actions iterator and hints are new references, freed
        // below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        std::string list;
        const gchar* action = nullptr;
        // Actions alternate key and label, so ["default", "Open"] logs as "default,Open".
        while (g_variant_iter_loop(actions, "&s", &action))
            list += (list.empty() ? "" : ",") + std::string(action);
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        const guint32 id = g_next++;
        Log(std::string("notify|") + app + "|" + summary + "|" + body + "|" + list);
        // Replying before the signal lets the client learn the id before the ActionInvoked
        // carrying it arrives.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        // Broadcast with no destination, naming the id just returned.
        if (!g_answer.empty())
            g_dbus_connection_emit_signal(bus, nullptr, path, interface, "ActionInvoked",
                                          g_variant_new("(us)", id, g_answer.c_str()), nullptr);
    } else if (name == "GetCapabilities") {
        const gchar* capabilities[] = {"actions", "body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (name == "GetServerInformation") {
        // Server name, vendor, version and the specification version it claims.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "fake", "test", "1", "1.2"));
    } else {
        // Every other method, such as CloseNotification, gets an empty reply.
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
}

void OnBus(GDBusConnection* bus, const gchar*, gpointer)
{
    static const GDBusInterfaceVTable table = {OnCall, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", g_info->interfaces[0], &table, nullptr,
                                      nullptr, nullptr);
}

void OnName(GDBusConnection*, const gchar*, gpointer)
{
    Log("ready");
}

// Losing the name, or never getting the bus, ends the loop, so main returns 1.
void OnLost(GDBusConnection*, const gchar*, gpointer loop)
{
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fake-notifications LOG [ACTION]\n");
        return 2;
    }
    g_logFile = argv[1];
    if (argc > 2)
        g_answer = argv[2];
    g_info = g_dbus_node_info_new_for_xml(kNotificationsInterfaceXml, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, OnBus, OnName,
                   OnLost, loop, nullptr);
    g_main_loop_run(loop);
    // Reached only after OnLost, hence the failing status.
    return 1;
}
