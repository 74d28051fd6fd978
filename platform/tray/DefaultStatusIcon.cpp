// The tray icon this desktop gets: a status-notifier item, with the XEmbed icon as its fallback on X11.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include "platform/tray/TrayHostSwitch.h"
#include "platform/tray/dbus/StatusNotifierItem.h"
#include "platform/tray/gtk/GtkStatusIconBackend.h"

namespace telvara {

std::unique_ptr<StatusIcon> MakeDefaultStatusIcon()
{
    GdkDisplay* display = gdk_display_get_default();
    TrayHostSwitch::FallbackFactory fallback;
    // XEmbed icons exist only on X11; elsewhere (Wayland) a status-notifier host is the only tray.
    if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
        fallback = [] { return std::make_unique<GtkStatusIconBackend>(); };
    }
    return std::make_unique<TrayHostSwitch>(std::make_unique<StatusNotifierItem>(), std::move(fallback));
}

} // namespace telvara
