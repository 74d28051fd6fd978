// A stand-in desktop portal for the journeys: owns org.freedesktop.portal.Desktop on the session
// bus, offers GlobalShortcuts version 1, grants every session and shortcut, writes what it was
// asked to a log, and emits Activated for the last shortcut bound whenever it gets SIGUSR1.
//
//   fake-global-shortcuts LOG
//
// Log lines: "ready" once the name is owned, "session|PATH", "bound|ID|TRIGGER|DESCRIPTION",
// "activated|ID" and "closed|PATH".
#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <string>

namespace {

// The single object path where the GlobalShortcuts interface is served, and the prefix of every
// request and session path handed out.
constexpr char kPath[] = "/org/freedesktop/portal/desktop";

// Parsed once in main; interfaces[0] (GlobalShortcuts) is registered at kPath by OnBus and
// interfaces[1] (Session) at each session path by OnCall, so the order of the two interfaces here
// matters.
constexpr char kInterfaces[] = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
    <method name="BindShortcuts">
      <arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/><arg type="s" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/>
    </method>
    <signal name="Activated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
</node>)xml";

// Path from argv[1]; each Log call appends one line to it.
std::string g_logFile;
// Kept for the whole run because every object registration uses its interface info.
GDBusNodeInfo* g_info = nullptr;
// Set in OnBus; Respond and OnActivate emit their signals through it.
GDBusConnection* g_bus = nullptr;
// Path of the most recent session; each CreateSession overwrites it, and OnActivate does nothing
// while it is empty.
std::string g_session;
// Id of the last entry of the last BindShortcuts call; a call with an empty list leaves the
// previous id.
std::string g_shortcut;

void Log(const std::string& line)
{
    // The file is opened and closed per line so each line is on disk when the journey reads the
    // log; a failed open drops the line.
    if (FILE* file = std::fopen(g_logFile.c_str(), "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

// ":1.42" as the portal writes it in object paths: "1_42".
std::string SenderElement(const gchar* sender)
{
    // Only a leading colon is dropped, then every dot becomes an underscore: ":1.42" gives "1.42",
    // then "1_42".
    std::string element = sender[0] == ':' ? sender + 1 : sender;
    for (char& c : element)
        c = c == '.' ? '_' : c;
    return element;
}

// The string under key in an a{sv} dictionary, or "" when the key is absent or not a string; "&s"
// borrows from options, so the value is copied into the returned string.
std::string Option(GVariant* options, const char* key)
{
    const gchar* value = nullptr;
    return g_variant_lookup(options, key, "&s", &value) ? value : "";
}

// Any call on a session object (Close is its only method) is logged and answered empty; the object
// stays registered afterwards.
void OnSessionCall(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*, GVariant*,
                   GDBusMethodInvocation* invocation, gpointer)
{
    Log(std::string("closed|") + path);
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Answers a request with success through the Response signal on its request path.
void Respond(GDBusMethodInvocation* invocation, const gchar* sender, const std::string& token, GVariant* results)
{
    // Sender ":1.42" with token "t1" gives "/org/freedesktop/portal/desktop/request/1_42/t1".
    const std::string request = std::string(kPath) + "/request/" + SenderElement(sender) + "/" + token;
    // The reply carrying the handle is queued before the Response signal on the same connection,
    // so the client gets the handle first; code 0 in Response means success.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request.c_str()));
    g_dbus_connection_emit_signal(g_bus, sender, request.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", 0u, results), nullptr);
}

// GDBus checks calls against the introspection data, so besides CreateSession only BindShortcuts
// with its declared arguments arrives here.
void OnCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*, const gchar* method,
            GVariant* parameters, GDBusMethodInvocation* invocation, gpointer)
{
    const std::string name = method;
    GVariantDict results;
    // Starts empty; each branch fills it and ends it with g_variant_dict_end for Respond.
    g_variant_dict_init(&results, nullptr);
    if (name == "CreateSession") {
        // The options dictionary is the only input; this reference is released at the end of the
        // branch.
        GVariant* options = g_variant_get_child_value(parameters, 0);
        g_session =
            std::string(kPath) + "/session/" + SenderElement(sender) + "/" + Option(options, "session_handle_token");
        static const GDBusInterfaceVTable table = {OnSessionCall, nullptr, nullptr, {}};
        // The registration id and any error are dropped, so the object is served until the process
        // ends.
        g_dbus_connection_register_object(bus, g_session.c_str(), g_info->interfaces[1], &table, nullptr, nullptr,
                                          nullptr);
        Log("session|" + g_session);
        // The session handle is returned as a plain string inside the results.
        g_variant_dict_insert(&results, "session_handle", "s", g_session.c_str());
        Respond(invocation, sender, Option(options, "handle_token"), g_variant_dict_end(&results));
        g_variant_unref(options);
        return;
    }
    const gchar* session = nullptr;
    GVariant* shortcuts = nullptr;
    const gchar* parent = nullptr;
    GVariant* options = nullptr;
    // "&o" and "&s" borrow from parameters; "@" takes references on shortcuts and options,
    // released at the end. The parent window is not used.
    g_variant_get(parameters, "(&o@a(sa{sv})&s@a{sv})", &session, &shortcuts, &parent, &options);
    GVariantIter iter;
    g_variant_iter_init(&iter, shortcuts);
    const gchar* id = nullptr;
    GVariant* properties = nullptr;
    while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
        g_shortcut = id;
        // Missing properties log as empty fields, e.g. "bound|toggle||".
        Log("bound|" + g_shortcut + "|" + Option(properties, "preferred_trigger") + "|" +
            Option(properties, "description"));
        g_variant_unref(properties);
    }
    // The requested shortcuts are echoed back as granted, unchanged.
    g_variant_dict_insert_value(&results, "shortcuts", shortcuts);
    Respond(invocation, sender, Option(options, "handle_token"), g_variant_dict_end(&results));
    g_variant_unref(shortcuts);
    g_variant_unref(options);
}

GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer)
{
    // Version is the only property, so every read is answered 1.
    return g_variant_new_uint32(1);
}

// Runs from the main loop through g_unix_signal_add, not in signal context, so GDBus calls are
// allowed here.
gboolean OnActivate(gpointer)
{
    if (!g_session.empty() && !g_shortcut.empty()) {
        // Sent with no destination from kPath, stamped with the monotonic clock in milliseconds.
        g_dbus_connection_emit_signal(g_bus, nullptr, kPath, "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                      g_variant_new("(ost@a{sv})", g_session.c_str(), g_shortcut.c_str(),
                                                    guint64(g_get_monotonic_time() / 1000),
                                                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                      nullptr);
        // Flushed first, so by the time "activated" is in the log the signal has left the process.
        g_dbus_connection_flush_sync(g_bus, nullptr, nullptr);
        Log("activated|" + g_shortcut);
    }
    // Keeps the source so every later SIGUSR1 fires again.
    return G_SOURCE_CONTINUE;
}

void OnBus(GDBusConnection* bus, const gchar*, gpointer)
{
    // GDBus calls this before the name is acquired, so the object is served before "ready" is
    // logged.
    g_bus = bus;
    static const GDBusInterfaceVTable table = {OnCall, OnProperty, nullptr, {}};
    g_dbus_connection_register_object(bus, kPath, g_info->interfaces[0], &table, nullptr, nullptr, nullptr);
}

void OnName(GDBusConnection*, const gchar*, gpointer)
{
    Log("ready");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fake-global-shortcuts LOG\n");
        return 2;
    }
    g_logFile = argv[1];
    g_info = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    // Installed before the name is owned, so a signal sent after "ready" is always handled.
    g_unix_signal_add(SIGUSR1, OnActivate, nullptr);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE, OnBus, OnName,
                   nullptr, nullptr, nullptr);
    // Nothing here quits the loop, so it runs until the process is killed.
    g_main_loop_run(loop);
    return 0;
}
