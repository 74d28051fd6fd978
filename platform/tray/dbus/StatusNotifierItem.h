// The tray icon as a status-notifier item: a D-Bus object a tray host draws, with its menu.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/GObjectHolders.h"
#include "platform/tray/StatusIcon.h"
#include "platform/tray/dbus/StatusNotifierMenu.h"

namespace telvara {

// Exports the item at /StatusNotifierItem and its menu at /MenuBar under the bus name
// "org.kde.StatusNotifierItem-<pid>-<n>", and registers it with the watcher whenever one is on
// the session bus (again after a panel restart). Every bus call is asynchronous.
//
// Events: Embedded once a watcher accepted the item; Unembedded when no watcher is on the bus
// (also when there is no session bus at all) or the watcher went away; LeftDoubleClick for the
// host's Activate; RightButtonUp for ContextMenu (hosts that do not draw the menu themselves).
// A click in the host's menu reaches the command handler.
class StatusNotifierItem : public StatusIcon {
public:
    StatusNotifierItem();
    ~StatusNotifierItem() override;
    StatusNotifierItem(const StatusNotifierItem&) = delete;
    StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

    bool Add(GdkPixbuf* icon, const std::string& tooltip) override;
    bool Remove() override;
    bool IsEmbedded() const override { return m_registered; }
    // Hosts place the item themselves and do not say where.
    std::optional<Rect> Geometry() const override { return std::nullopt; }
    void SetMenu(const std::vector<MenuItemData>& items, std::optional<std::size_t> defaultPosition) override;

    // The bus name the item is exported under.
    const std::string& BusName() const { return m_busName; }

private:
    static void OnBusReady(GObject* source, GAsyncResult* result, gpointer self);
    static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer self);
    static void OnNameLost(GDBusConnection*, const gchar*, gpointer self);
    static void OnWatcherAppeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
    static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self);
    static void OnRegistered(GObject* source, GAsyncResult* result, gpointer self);
    static void OnItemCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                           GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* OnItemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                    GError**, gpointer self);

    void ItemCall(const gchar* method, GDBusMethodInvocation* invocation);
    GVariant* ItemProperty(const gchar* name, GError** error);
    void Export();
    void Unexport();
    void RegisterWithWatcher();
    void NoHost();
    void EmitItemSignal(const char* name);
    GVariant* IconPixmapVariant() const;

    GObjectPtr<GCancellable> m_cancellable;
    GObjectPtr<GDBusConnection> m_connection;
    std::string m_busName;
    unsigned m_itemObject = 0;
    unsigned m_nameOwner = 0;
    unsigned m_watcherWatch = 0;
    bool m_busRequested = false;
    bool m_wanted = false;
    bool m_nameOwned = false;
    bool m_watcherPresent = false;
    bool m_registered = false;
    bool m_noBus = false;
    std::string m_tooltip;
    int m_iconWidth = 0;
    int m_iconHeight = 0;
    std::vector<std::uint8_t> m_iconArgb;
    StatusNotifierMenu m_menu;
};

} // namespace telvara
