// The tray menu exported for a status-notifier host to draw (the menu protocol on the session bus).
#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <vector>

#include "platform/tray/StatusMenuLayout.h"

namespace telvara {

// Exports the items at kPath while its item is exported, answers the host's layout and property
// questions from a StatusMenuLayout, and hands a clicked item's command to the item. The
// connection belongs to the item, which unexports the menu before it lets the connection go.
class StatusNotifierMenu {
public:
    using CommandChosen = std::function<void(UINT command)>;
    static constexpr char kPath[] = "/MenuBar";

    explicit StatusNotifierMenu(CommandChosen choose);
    ~StatusNotifierMenu();
    StatusNotifierMenu(const StatusNotifierMenu&) = delete;
    StatusNotifierMenu& operator=(const StatusNotifierMenu&) = delete;

    // New items; a host that shows the menu is told its layout changed.
    void SetItems(const std::vector<MenuItemData>& items, std::optional<std::size_t> defaultPosition);
    bool Export(GDBusConnection* connection, GError** error);
    void Unexport();
    bool Exported() const { return m_object != 0; }

private:
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* OnProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                GError** error, gpointer self);
    void Call(const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation);
    GVariant* Property(const gchar* name, GError** error);

    CommandChosen m_choose;
    StatusMenuLayout m_layout;
    unsigned m_revision = 1;
    GDBusConnection* m_connection = nullptr; // the item's, while exported
    unsigned m_object = 0;
};

} // namespace telvara
