// The tray host service: one icon in the desktop's notification area.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geometry/Rect.h"
#include "platform/framework/MenuResources.h"
#include "platform/framework/WinTypes.h"

namespace telvara {

enum class StatusIconEvent {
    RightButtonUp,   // the user asked for the menu at the pointer
    LeftDoubleClick, // the user activated the icon
    Embedded,        // a tray host took the icon (again)
    Unembedded,      // the tray host went away
};

class StatusIcon {
public:
    using EventHandler = std::function<void(StatusIconEvent)>;
    using CommandHandler = std::function<void(UINT command)>;
    virtual ~StatusIcon() = default;

    // Shows the icon with tooltip; false when it cannot be shown at all.
    virtual bool Add(GdkPixbuf* icon, const std::string& tooltip) = 0;
    // Takes the icon away; false when it was not shown.
    virtual bool Remove() = 0;
    virtual bool IsEmbedded() const = 0;
    // The icon's place on the screen while it is embedded.
    virtual std::optional<Rect> Geometry() const = 0;
    // The tray menu, for hosts that draw the menu themselves (defaultPosition: the bold item).
    // Hosts that leave the menu to the client ignore it: the client shows it on RightButtonUp.
    virtual void SetMenu(const std::vector<MenuItemData>& items, std::optional<std::size_t> defaultPosition)
    {
        (void)items;
        (void)defaultPosition;
    }
    void SetEventHandler(EventHandler handler) { m_handler = std::move(handler); }
    // Receives the command of an item chosen in a menu the host drew.
    void SetCommandHandler(CommandHandler handler) { m_commandHandler = std::move(handler); }

protected:
    void Raise(StatusIconEvent event)
    {
        if (m_handler) {
            m_handler(event);
        }
    }

    void RaiseCommand(UINT command)
    {
        if (m_commandHandler) {
            m_commandHandler(command);
        }
    }

private:
    EventHandler m_handler;
    CommandHandler m_commandHandler;
};

// The status icon this desktop gets: a status-notifier item while a host takes it, else (on X11)
// an XEmbed icon.
std::unique_ptr<StatusIcon> MakeDefaultStatusIcon();

} // namespace telvara
