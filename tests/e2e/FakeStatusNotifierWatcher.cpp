// A stand-in status-notifier watcher for the journeys: owns org.kde.StatusNotifierWatcher on the
// session bus and writes each registered item to a log.
//
//   fake-sni-watcher LOG
//
// Log lines: "ready" once the name is owned, then "registered|SERVICE" per registration.
#include <gio/gio.h>

#include <cstdio>
#include <string>

namespace {

// One interface only, so it is interfaces[0] after parsing.
constexpr const char* kInterface = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" name="service" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" name="service" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)xml";

// Path from argv[1]; each Log call appends one line.
std::string g_logFile;
GDBusNodeInfo* g_info = nullptr;

void Log(const std::string& line)
{
    // Opened and closed per line so each registration is on disk when the journey reads it; a
    // failed open drops the line.
    if (FILE* file = std::fopen(g_logFile.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// Only item registrations are logged, with whatever string the client sent; host registrations and
// any other call just get an empty reply.
void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
            GDBusMethodInvocation* invocation, gpointer)
{
    if (std::string(method) == "RegisterStatusNotifierItem") {
        const gchar* service = nullptr;
        g_variant_get(parameters, "(&s)", &service);
        Log(std::string("registered|") + service);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// No items are ever listed, even after registrations; ProtocolVersion is 0, and the remaining
// property, IsStatusNotifierHostRegistered, is always true, so clients see a host present.
GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**, gpointer)
{
    const std::string property = name;
    if (property == "RegisteredStatusNotifierItems") {
        return g_variant_new_strv(nullptr, 0);
    }
    if (property == "ProtocolVersion") {
        return g_variant_new_int32(0);
    }
    return g_variant_new_boolean(TRUE);
}

void OnBus(GDBusConnection* bus, const gchar*, gpointer)
{
    // Static because the registration keeps a pointer to the table; registered when the bus is
    // acquired, before "ready" is logged.
    static const GDBusInterfaceVTable table = {OnCall, OnProperty, nullptr, {}};
    g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", g_info->interfaces[0], &table, nullptr, nullptr,
                                      nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fake-sni-watcher LOG\n");
        return 2;
    }
    g_logFile = argv[1];
    g_info = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // The callbacks capture nothing, so they convert to plain function pointers; losing the name
    // quits the loop through the loop pointer passed as user data.
    g_bus_own_name(
        G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, OnBus,
        [](GDBusConnection*, const gchar*, gpointer) { Log("ready"); },
        [](GDBusConnection*, const gchar*, gpointer data) { g_main_loop_quit(static_cast<GMainLoop*>(data)); }, loop,
        nullptr);
    g_main_loop_run(loop);
    // Reached after the name is lost, still with status 0.
    return 0;
}
