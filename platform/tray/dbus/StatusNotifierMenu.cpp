// The tray menu exported for a status-notifier host to draw, over GDBus.
#include "platform/tray/dbus/StatusNotifierMenu.h"

#include <utility>

#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"

namespace telvara {
namespace {

constexpr char kInterface[] = "com.canonical.dbusmenu";
// The menu protocol's version this side speaks.
constexpr guint32 kProtocolVersion = 3;

// Introspection data for the menu interface. GDBus checks incoming calls against these signatures,
// so the formats Call passes to g_variant_get match what a host can send. Call and Property must
// answer every method and property named here.
constexpr char kIntrospection[] = R"xml(<node>
 <interface name="com.canonical.dbusmenu">
  <property name="Version" type="u" access="read"/>
  <property name="TextDirection" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="IconThemePath" type="as" access="read"/>
  <method name="GetLayout">
   <arg type="i" name="parentId" direction="in"/><arg type="i" name="recursionDepth" direction="in"/>
   <arg type="as" name="propertyNames" direction="in"/>
   <arg type="u" name="revision" direction="out"/><arg type="(ia{sv}av)" name="layout" direction="out"/>
  </method>
  <method name="GetGroupProperties">
   <arg type="ai" name="ids" direction="in"/><arg type="as" name="propertyNames" direction="in"/>
   <arg type="a(ia{sv})" name="properties" direction="out"/>
  </method>
  <method name="GetProperty">
   <arg type="i" name="id" direction="in"/><arg type="s" name="name" direction="in"/>
   <arg type="v" name="value" direction="out"/>
  </method>
  <method name="Event">
   <arg type="i" name="id" direction="in"/><arg type="s" name="eventId" direction="in"/>
   <arg type="v" name="data" direction="in"/><arg type="u" name="timestamp" direction="in"/>
  </method>
  <method name="EventGroup">
   <arg type="a(isvu)" name="events" direction="in"/><arg type="ai" name="idErrors" direction="out"/>
  </method>
  <method name="AboutToShow">
   <arg type="i" name="id" direction="in"/><arg type="b" name="needUpdate" direction="out"/>
  </method>
  <method name="AboutToShowGroup">
   <arg type="ai" name="ids" direction="in"/>
   <arg type="ai" name="updatesNeeded" direction="out"/><arg type="ai" name="idErrors" direction="out"/>
  </method>
  <signal name="ItemsPropertiesUpdated">
   <arg type="a(ia{sv})" name="updatedProps"/><arg type="a(ias)" name="removedProps"/>
  </signal>
  <signal name="LayoutUpdated"><arg type="u" name="revision"/><arg type="i" name="parent"/></signal>
  <signal name="ItemActivationRequested"><arg type="i" name="id"/><arg type="u" name="timestamp"/></signal>
 </interface>
 </node>)xml";

// Parses the XML once, on first use, and returns its only interface. The parsed node is kept for
// the life of the process.
GDBusInterfaceInfo* Interface()
{
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return info->interfaces[0];
}

} // namespace

StatusNotifierMenu::StatusNotifierMenu(CommandChosen choose) : m_choose(std::move(choose)) {}

// Unexports before the members go, so GDBus stops calling OnCall and OnProperty with a pointer to
// this object.
StatusNotifierMenu::~StatusNotifierMenu()
{
    Unexport();
}

// The revision rises on every call, exported or not, so the next GetLayout always carries a
// revision a host has not seen. Since it starts at 1, the first SetItems gives 2. Only an exported
// menu emits LayoutUpdated, which carries the new revision and parent 0.
void StatusNotifierMenu::SetItems(const std::vector<MenuItemData>& items, std::optional<std::size_t> defaultPosition)
{
    m_layout = StatusMenuLayout(items, defaultPosition);
    ++m_revision;
    if (m_connection != nullptr && m_object != 0) {
        g_dbus_connection_emit_signal(m_connection, nullptr, kPath, kInterface, "LayoutUpdated",
                                      g_variant_new("(ui)", m_revision, 0), nullptr);
    }
}

// Any earlier registration is dropped first, so a second Export leaves exactly one. On failure
// GDBus fills error and m_object stays 0. The connection is then not kept, so Exported() is false
// and Unexport does nothing.
bool StatusNotifierMenu::Export(GDBusConnection* connection, GError** error)
{
    // One table serves every instance: method calls go to OnCall, property reads go to OnProperty,
    // and there is no property setter. The this passed as user data must outlive the registration,
    // which the destructor's Unexport ensures.
    static const GDBusInterfaceVTable table = {
        &StatusNotifierMenu::OnCall, &StatusNotifierMenu::OnProperty, nullptr, {}};
    Unexport();
    m_object = g_dbus_connection_register_object(connection, kPath, Interface(), &table, this, nullptr, error);
    m_connection = m_object != 0 ? connection : nullptr;
    return m_object != 0;
}

// Does nothing to the bus when not exported. Either way both fields end cleared, so a later
// SetItems emits no signal.
void StatusNotifierMenu::Unexport()
{
    if (m_connection != nullptr && m_object != 0) {
        g_dbus_connection_unregister_object(m_connection, m_object);
    }
    m_object = 0;
    m_connection = nullptr;
}

// Static entry point for GDBus. self is the this given to register_object in Export, so each
// registration reaches its own object. The path, interface and sender are ignored.
void StatusNotifierMenu::OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
{
    Guarded("tray: a host's call to the menu failed",
            [&] { static_cast<StatusNotifierMenu*>(self)->Call(method, parameters, invocation); });
}

GVariant* StatusNotifierMenu::OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                         GError** error, gpointer self)
{
    GVariant* value = nullptr;
    // value stays null unless the body returns normally.
    Guarded("tray: a host's read of a menu property failed",
            [&] { value = static_cast<StatusNotifierMenu*>(self)->Property(name, error); });
    return value;
}

void StatusNotifierMenu::Call(const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation)
{
    const StatusMenuLayout& menu = m_layout;
    const std::string name = method;
    // The requested property names are not read; each item carries whatever Properties the layout
    // builds. depth is passed on as the host sent it, and an unknown parent is answered with
    // InvalidArgs.
    if (name == "GetLayout") {
        gint32 parent = 0;
        gint32 depth = -1;
        g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
        std::optional<GVariant*> layout = menu.Layout(parent, depth);
        if (!layout) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  "no menu item %d", parent);
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", m_revision, *layout));
    } else if (name == "GetGroupProperties") {
        GVariantPtr ids(g_variant_get_child_value(parameters, 0));
        std::vector<int> wanted;
        gsize count = 0;
        // Reads the ai argument as a packed gint32 array that ids keeps alive; count is the
        // element count, so ids [3, 7] give 2.
        const auto* values = static_cast<const gint32*>(g_variant_get_fixed_array(ids.get(), &count, sizeof(gint32)));
        wanted.assign(values, values + count);
        if (wanted.empty()) {
            wanted = menu.Ids();
        }
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a(ia{sv})"));
        for (int id : wanted) {
            if (std::optional<GVariant*> one = menu.Properties(id)) {
                g_variant_builder_add(&properties, "(i@a{sv})", id, *one);
            }
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &properties));
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const gchar* wanted = nullptr;
        // &s borrows the string from parameters, which outlives this call.
        g_variant_get(parameters, "(i&s)", &id, &wanted);
        std::optional<GVariant*> properties = menu.Properties(id);
        // The properties are sunk into held so they are released after the lookup. An unknown item
        // and a missing key both end in the same InvalidArgs error.
        GVariantPtr held(properties ? g_variant_ref_sink(*properties) : nullptr);
        GVariantPtr value(held ? g_variant_lookup_value(held.get(), wanted, nullptr) : nullptr);
        if (!value) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  "no property %s of menu item %d", wanted, id);
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value.get()));
    } else if (name == "Event" || name == "EventGroup") {
        std::vector<std::pair<gint32, std::string>> events;
        if (name == "Event") {
            gint32 id = 0;
            const gchar* eventId = nullptr;
            g_variant_get(parameters, "(i&svu)", &id, &eventId, nullptr, nullptr);
            events.emplace_back(id, eventId);
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            GVariantIter* iter = nullptr;
            g_variant_get(parameters, "(a(isvu))", &iter);
            gint32 id = 0;
            const gchar* eventId = nullptr;
            GVariantBuilder errors;
            g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
            // g_variant_iter_loop frees the previous round's values itself; the v and u members
            // are skipped with null pointers.
            while (g_variant_iter_loop(iter, "(i&svu)", &id, &eventId, nullptr, nullptr)) {
                // Id 0 is never reported as an error. Any other id without properties goes into
                // idErrors and its event is dropped: events for 0, 4 and 99, with 99 unknown,
                // reply [99] and keep 0 and 4.
                if (id != 0 && !menu.Properties(id)) {
                    g_variant_builder_add(&errors, "i", id);
                } else {
                    events.emplace_back(id, eventId);
                }
            }
            g_variant_iter_free(iter);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
        }
        for (const auto& [id, eventId] : events) {
            // Only clicked acts; any other event id is accepted and ignored.
            if (eventId != "clicked") {
                continue;
            }
            // Items for which CommandFor gives no command produce nothing.
            if (std::optional<UINT> command = m_layout.CommandFor(id)) {
                m_choose(*command);
            }
        }
    } else if (name == "AboutToShow") {
        // The layout is built whole in SetItems, so the host is told no update is needed.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        // Both arrays are empty whatever ids were asked for: no item needs an update and no id is
        // an error.
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(@ai@ai)", g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                      g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
    } else {
        // Reached for any name that passed GDBus's check but has no branch above.
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s",
                                              method);
    }
}

GVariant* StatusNotifierMenu::Property(const gchar* name, GError** error)
{
    const std::string property = name;
    // Fixed answers: kProtocolVersion, left-to-right text, status normal and an empty icon theme
    // path. Any other name sets UnknownProperty in error and returns null.
    if (property == "Version") {
        return g_variant_new_uint32(kProtocolVersion);
    }
    if (property == "TextDirection") {
        return g_variant_new_string("ltr");
    }
    if (property == "Status") {
        return g_variant_new_string("normal");
    }
    if (property == "IconThemePath") {
        return g_variant_new_strv(nullptr, 0);
    }
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
}

} // namespace telvara
