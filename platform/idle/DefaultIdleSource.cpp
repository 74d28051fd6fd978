// The idle source this display gets: the screen-saver extension on X11, elsewhere the session's
// services and then the compositor's idle notifications.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include "platform/idle/SessionIdleChain.h"
#include "platform/idle/x11/ScreenSaverIdleSource.h"

namespace telvara {

std::unique_ptr<IdleSource> OpenDefaultIdleSource()
{
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr || GDK_IS_X11_DISPLAY(display)) {
        return ScreenSaverIdleSource::Open();
    }
    // Not X11 (a Wayland session, where an X server, if there is one, does not see the user's
    // input): the session's own services, then the compositor.
    return std::make_unique<SessionIdleChain>();
}

} // namespace telvara
