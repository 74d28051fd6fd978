// The tray host service: one icon in the desktop's notification area.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/framework/WinTypes.h"

namespace telvara {

enum class StatusIconEvent {
    RightButtonUp,
    LeftDoubleClick,
    Embedded,   // a tray host took the icon (again)
    Unembedded, // the tray host went away
};

class StatusIcon {
public:
    using EventHandler = std::function<void(StatusIconEvent)>;
    virtual ~StatusIcon() = default;

    // Shows the icon with tooltip; false when it cannot be shown at all.
    virtual bool Add(GdkPixbuf* icon, const std::string& tooltip) = 0;
    // Takes the icon away; false when it was not shown.
    virtual bool Remove() = 0;
    virtual bool IsEmbedded() const = 0;
    // The icon's place on the screen while it is embedded.
    virtual std::optional<RECT> Geometry() const = 0;
    void SetEventHandler(EventHandler handler) { m_handler = std::move(handler); }

protected:
    void Raise(StatusIconEvent event)
    {
        if (m_handler) {
            m_handler(event);
        }
    }

private:
    EventHandler m_handler;
};

// The backend's status icon; the backend CMake builds defines it (GtkStatusIcon today).
std::unique_ptr<StatusIcon> MakeDefaultStatusIcon();

} // namespace telvara
