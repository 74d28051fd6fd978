// The idle source on X11: the screen-saver extension's idle time, on a display connection of its own.
#include "platform/idle/x11/ScreenSaverIdleSource.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace telvara {

std::unique_ptr<ScreenSaverIdleSource> ScreenSaverIdleSource::Open()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    // Open checks for the extension up front, so a source is only ever made on a server that has
    // it. On failure, the display opened just above is closed here, since no object will own it.
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<ScreenSaverIdleSource>(new ScreenSaverIdleSource(display));
}

ScreenSaverIdleSource::~ScreenSaverIdleSource()
{
    XCloseDisplay(static_cast<Display*>(m_display));
}

std::optional<std::uint32_t> ScreenSaverIdleSource::IdleMilliseconds()
{
    auto* display = static_cast<Display*>(m_display);
    // A fresh info block is allocated on each call and freed on both paths below.
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (info == nullptr) {
        return std::nullopt;
    }
    // When the query on the default screen's root window fails, the result stays none, so a
    // failure never reads as no idle time.
    std::optional<std::uint32_t> idle;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) != 0) {
        idle = static_cast<std::uint32_t>(info->idle);
    }
    XFree(info);
    return idle;
}

} // namespace telvara
