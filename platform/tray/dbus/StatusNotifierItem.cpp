// The status-notifier item over GDBus.
#include "platform/tray/dbus/StatusNotifierItem.h"

#include <unistd.h>

#include <atomic>

#include "diag/Report.h"
#include "platform/AppIdentity.h"
#include "platform/DbusErrors.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/tray/IconPixmap.h"

namespace telvara {
namespace {

// The watcher's well-known name is also its interface name, as the call in RegisterWithWatcher
// uses it.
constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";

// GDBus checks incoming calls and property reads against this interface. The properties are
// read-only, so the vtable needs no setter.
constexpr char kIntrospection[] = R"xml(<node>
 <interface name="org.kde.StatusNotifierItem">
  <property name="Category" type="s" access="read"/>
  <property name="Id" type="s" access="read"/>
  <property name="Title" type="s" access="read"/>
  <property name="Status" type="s" access="read"/>
  <property name="WindowId" type="i" access="read"/>
  <property name="IconName" type="s" access="read"/>
  <property name="IconThemePath" type="s" access="read"/>
  <property name="IconPixmap" type="a(iiay)" access="read"/>
  <property name="OverlayIconName" type="s" access="read"/>
  <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionIconName" type="s" access="read"/>
  <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
  <property name="AttentionMovieName" type="s" access="read"/>
  <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
  <property name="ItemIsMenu" type="b" access="read"/>
  <property name="Menu" type="o" access="read"/>
  <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
  <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
  <signal name="NewTitle"/>
  <signal name="NewIcon"/>
  <signal name="NewAttentionIcon"/>
  <signal name="NewOverlayIcon"/>
  <signal name="NewToolTip"/>
  <signal name="NewStatus"><arg name="status" type="s"/></signal>
 </interface>
</node>)xml";

// The XML is parsed on first use, and the result is kept for the rest of the process.
GDBusNodeInfo* Introspection()
{
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    return info;
}

// Each item in a process gets its own name. For example, in process 4242 the first item is
// "org.kde.StatusNotifierItem-4242-1" and the second ends in "-2". The counter is atomic, so two
// threads never take the same number.
std::string NextBusName()
{
    static std::atomic<unsigned> next{1};
    return "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(next++);
}

// An empty a(iiay) array serves the pixmap properties that have no image.
GVariant* EmptyPixmaps()
{
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

} // namespace

// The menu's callback forwards clicks in the host-drawn menu to the command handler. The one
// cancellable covers every asynchronous call this object starts.
StatusNotifierItem::StatusNotifierItem()
    : m_cancellable(g_cancellable_new()), m_busName(NextBusName()),
      m_menu([this](UINT command) { RaiseCommand(command); })
{
}

StatusNotifierItem::~StatusNotifierItem()
{
    // Cancelling first makes a pending bus lookup or registration complete with a cancelled error.
    // Their callbacks then return before they touch this object.
    g_cancellable_cancel(m_cancellable.get());
    if (m_watcherWatch != 0) {
        // Ending the watch stops callbacks that carry this pointer.
        g_bus_unwatch_name(m_watcherWatch);
    }
    Unexport();
}

// The pixels are converted to ARGB in network byte order, the form IconPixmap carries. A null icon
// keeps the previous pixels. The result is always true; whether a host shows the icon arrives
// later as Embedded or Unembedded.
bool StatusNotifierItem::Add(GdkPixbuf* icon, const std::string& tooltip)
{
    m_tooltip = tooltip;
    if (icon != nullptr) {
        m_iconWidth = gdk_pixbuf_get_width(icon);
        m_iconHeight = gdk_pixbuf_get_height(icon);
        m_iconArgb = ArgbNetworkOrder(gdk_pixbuf_read_pixels(icon), m_iconWidth, m_iconHeight,
                                      gdk_pixbuf_get_rowstride(icon), gdk_pixbuf_get_n_channels(icon));
    }
    m_wanted = true;
    if (m_connection == nullptr) {
        // After a failed bus lookup, each Add reports Unembedded at once instead of asking again.
        if (m_noBus) {
            NoHost();
        } else if (!m_busRequested) {
            // Asked once; the answer (a connection or none) comes back on the main loop.
            m_busRequested = true;
            g_bus_get(G_BUS_TYPE_SESSION, m_cancellable.get(), &StatusNotifierItem::OnBusReady, this);
        }
        // Until the connection arrives, OnBusReady does the export for this Add.
        return true;
    }
    if (m_itemObject == 0) {
        Export();
    } else {
        // The object is already exported, so hosts are told to read the icon and tooltip again.
        EmitItemSignal("NewIcon");
        EmitItemSignal("NewToolTip");
    }
    // This does nothing until the name is owned and a watcher is present. Those callbacks call it
    // again, so the last condition to arrive starts the registration.
    RegisterWithWatcher();
    return true;
}

bool StatusNotifierItem::Remove()
{
    const bool was = m_wanted;
    m_wanted = false;
    // Remove raises no Unembedded. A registration reply that arrives later finds m_wanted false
    // and raises nothing.
    m_registered = false;
    Unexport();
    return was;
}

void StatusNotifierItem::SetMenu(const std::vector<MenuItemData>& items, std::optional<std::size_t> defaultPosition)
{
    m_menu.SetItems(items, defaultPosition);
}

void StatusNotifierItem::OnBusReady(GObject*, GAsyncResult* result, gpointer self)
{
    GError* failure = nullptr;
    GDBusConnection* connection = g_bus_get_finish(result, &failure);
    GErrorPtr error(failure);
    // A cancelled lookup means the destructor ran, so self must not be used.
    if (Cancelled(error.get())) {
        return;
    }
    auto* item = static_cast<StatusNotifierItem*>(self);
    if (connection == nullptr) {
        Report(ReportLevel::Trace, "tray: no session bus, so no status-notifier host: %s\n", ErrorText(error.get()));
        // m_noBus turns later Adds into an immediate Unembedded.
        item->m_noBus = true;
        item->NoHost();
        return;
    }
    item->m_connection.reset(connection);
    // GDBus calls one of the two handlers right away. If no watcher is on the bus,
    // OnWatcherVanished reports Unembedded at once.
    item->m_watcherWatch = g_bus_watch_name_on_connection(connection, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                          &StatusNotifierItem::OnWatcherAppeared,
                                                          &StatusNotifierItem::OnWatcherVanished, item, nullptr);
    // An Add that came before the connection is exported now.
    if (item->m_wanted) {
        item->Export();
    }
}

void StatusNotifierItem::Export()
{
    // Without a connection there is nothing to export on, and a second export would register the
    // object twice.
    if (m_connection == nullptr || m_itemObject != 0) {
        return;
    }
    static const GDBusInterfaceVTable itemTable = {
        &StatusNotifierItem::OnItemCall, &StatusNotifierItem::OnItemProperty, nullptr, {}};
    GError* failure = nullptr;
    m_itemObject = g_dbus_connection_register_object(m_connection.get(), kItemPath, Introspection()->interfaces[0],
                                                     &itemTable, this, nullptr, &failure);
    // The menu is exported only once the item object exists. Either failure lands in the same
    // GError.
    if (m_itemObject != 0) {
        m_menu.Export(m_connection.get(), &failure);
    }
    GErrorPtr error(failure);
    // A half-done export is undone, and the owner hears Unembedded so that it can show something
    // else.
    if (m_itemObject == 0 || !m_menu.Exported()) {
        Report(ReportLevel::Trace, "tray: the status-notifier item could not be exported: %s\n",
               ErrorText(error.get()));
        Unexport();
        NoHost();
        return;
    }
    // The name is requested only after both objects exist, so a host that sees the name can read
    // the item at once. OnNameAcquired then registers.
    m_nameOwner = g_bus_own_name_on_connection(m_connection.get(), m_busName.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
                                               &StatusNotifierItem::OnNameAcquired, &StatusNotifierItem::OnNameLost,
                                               this, nullptr);
}

// Each step checks its own handle, so this runs on a fully, partly or never exported item alike,
// as the destructor and Export's failure path need.
void StatusNotifierItem::Unexport()
{
    if (m_nameOwner != 0) {
        g_bus_unown_name(m_nameOwner);
        m_nameOwner = 0;
    }
    // Without the name, RegisterWithWatcher stays idle until a new name is acquired.
    m_nameOwned = false;
    if (m_connection != nullptr) {
        if (m_itemObject != 0) {
            g_dbus_connection_unregister_object(m_connection.get(), m_itemObject);
        }
    }
    m_menu.Unexport();
    m_itemObject = 0;
}

void StatusNotifierItem::OnNameAcquired(GDBusConnection*, const gchar*, gpointer self)
{
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->m_nameOwned = true;
    item->RegisterWithWatcher();
}

void StatusNotifierItem::OnNameLost(GDBusConnection*, const gchar* name, gpointer self)
{
    auto* item = static_cast<StatusNotifierItem*>(self);
    // The name is lost and RegisterWithWatcher stays idle; the item stays exported but is not
    // registered again unless the name comes back.
    if (item->m_nameOwned || item->m_connection != nullptr) {
        Report(ReportLevel::Trace, "tray: the bus name %s is not ours\n", name);
    }
    item->m_nameOwned = false;
}

void StatusNotifierItem::OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self)
{
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->m_watcherPresent = true;
    // A watcher that appears again, as after a panel restart, has forgotten the item. Clearing
    // m_registered makes the next reply raise Embedded again.
    item->m_registered = false;
    item->RegisterWithWatcher();
}

void StatusNotifierItem::OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self)
{
    auto* item = static_cast<StatusNotifierItem*>(self);
    item->m_watcherPresent = false;
    item->NoHost();
}

void StatusNotifierItem::NoHost()
{
    m_registered = false;
    // A removed item stays silent when hosts come and go.
    if (m_wanted) {
        Raise(StatusIconEvent::Unembedded);
    }
}

void StatusNotifierItem::RegisterWithWatcher()
{
    // All four conditions are needed: the watcher asks the item's name owner for its properties.
    if (!m_wanted || !m_nameOwned || !m_watcherPresent || m_connection == nullptr) {
        return;
    }
    g_dbus_connection_call(m_connection.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", m_busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           m_cancellable.get(), &StatusNotifierItem::OnRegistered, this);
}

void StatusNotifierItem::OnRegistered(GObject* source, GAsyncResult* result, gpointer self)
{
    GError* failure = nullptr;
    GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &failure));
    GErrorPtr error(failure);
    if (Cancelled(error.get())) {
        return;
    }
    auto* item = static_cast<StatusNotifierItem*>(self);
    if (!reply) {
        Report(ReportLevel::Trace, "tray: the status-notifier watcher refused the item: %s\n", ErrorText(error.get()));
        item->NoHost();
        return;
    }
    // Two Adds can both send a registration, but only the first accepted reply raises Embedded.
    if (item->m_wanted && !item->m_registered) {
        item->m_registered = true;
        item->Raise(StatusIconEvent::Embedded);
    }
}

void StatusNotifierItem::EmitItemSignal(const char* name)
{
    if (m_connection != nullptr && m_itemObject != 0) {
        // The signal has no destination, so it goes to every listener, and it is sent only while
        // the object is exported.
        g_dbus_connection_emit_signal(m_connection.get(), nullptr, kItemPath, kItemInterface, name, nullptr, nullptr);
    }
}

GVariant* StatusNotifierItem::IconPixmapVariant() const
{
    if (m_iconArgb.empty()) {
        return EmptyPixmaps();
    }
    // The bytes are copied into the variant. The floating results of this line and the next are
    // consumed by the variant that encloses them.
    GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, m_iconArgb.data(), m_iconArgb.size(), 1);
    GVariant* pixmap = g_variant_new("(ii@ay)", m_iconWidth, m_iconHeight, bytes);
    return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), &pixmap, 1);
}

void StatusNotifierItem::OnItemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                    GVariant*, GDBusMethodInvocation* invocation, gpointer self)
{
    // GDBus calls in through this C callback, and the member runs inside Guarded under the message
    // given here.
    Guarded("tray: a host's call to the item failed",
            [&] { static_cast<StatusNotifierItem*>(self)->ItemCall(method, invocation); });
}

GVariant* StatusNotifierItem::OnItemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                             const gchar* name, GError** error, gpointer self)
{
    // If the guarded call does not finish, null is returned to GDBus.
    GVariant* value = nullptr;
    Guarded("tray: a host's read of an item property failed",
            [&] { value = static_cast<StatusNotifierItem*>(self)->ItemProperty(name, error); });
    return value;
}

void StatusNotifierItem::ItemCall(const gchar* method, GDBusMethodInvocation* invocation)
{
    // The host gets its answer first: what the event starts may take a while (a menu, a window).
    g_dbus_method_invocation_return_value(invocation, nullptr);
    const std::string name = method;
    if (name == "Activate") {
        Raise(StatusIconEvent::LeftDoubleClick);
    } else if (name == "ContextMenu") {
        Raise(StatusIconEvent::RightButtonUp);
    }
}

GVariant* StatusNotifierItem::ItemProperty(const gchar* name, GError** error)
{
    const std::string property = name;
    // Id and IconName both carry the desktop app id, so a host can look up a themed icon by that
    // name. IconPixmap supplies the drawn pixels.
    const std::string appId(kDesktopAppId);
    if (property == "Category") {
        return g_variant_new_string("ApplicationStatus");
    }
    if (property == "Id") {
        return g_variant_new_string(appId.c_str());
    }
    if (property == "Title") {
        return g_variant_new_string(m_tooltip.c_str());
    }
    if (property == "Status") {
        return g_variant_new_string("Active");
    }
    if (property == "WindowId") {
        return g_variant_new_int32(0);
    }
    if (property == "IconName") {
        return g_variant_new_string(appId.c_str());
    }
    if (property == "IconThemePath" || property == "OverlayIconName" || property == "AttentionIconName" ||
        property == "AttentionMovieName") {
        return g_variant_new_string("");
    }
    if (property == "IconPixmap") {
        return IconPixmapVariant();
    }
    if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap") {
        return EmptyPixmaps();
    }
    if (property == "ToolTip") {
        // The tooltip text fills both Title and the tooltip's title field. Its icon name and body
        // stay empty.
        return g_variant_new("(s@a(iiay)ss)", "", EmptyPixmaps(), m_tooltip.c_str(), "");
    }
    if (property == "ItemIsMenu") {
        // With ItemIsMenu false, a host treats a click as Activate and opens the menu through
        // Menu.
        return g_variant_new_boolean(FALSE);
    }
    if (property == "Menu") {
        return g_variant_new_object_path(StatusNotifierMenu::kPath);
    }
    // An unknown property name reaches the host as a D-Bus error, and null tells GDBus that the
    // error is set.
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", name);
    return nullptr;
}

} // namespace telvara
