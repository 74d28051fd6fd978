// The hot-key service this session gets: the X11 key grab on X11, the desktop's portal elsewhere.
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

#include <cstdlib>
#include <memory>

#include "platform/hotkey/HotKeyBackend.h"
#include "platform/hotkey/portal/PortalHotKeyService.h"
#include "platform/hotkey/x11/X11HotKey.h"

namespace telvara {

HotKeyService& DefaultHotKeyService()
{
    static const std::unique_ptr<HotKeyService> service = [] {
        GdkDisplay* display = gdk_display_get_default();
        const char* override = std::getenv(kHotKeyBackendVariable);
        // No X11 call is made off X11: the grab's service is made only for an X11 display (or
        // none at all, where it binds nothing).
        if (ChooseHotKeyBackend(display == nullptr || GDK_IS_X11_DISPLAY(display),
                                override != nullptr ? override : "") == HotKeyBackend::Portal) {
            return std::unique_ptr<HotKeyService>(std::make_unique<PortalHotKeyService>());
        }
        return std::unique_ptr<HotKeyService>(std::make_unique<X11HotKeyService>());
    }();
    return *service;
}

} // namespace telvara
