// The windows on an X screen, their places and owners, and input sent to them with xdotool.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/PointerInput.h"

namespace telvara::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct XWindowInfo {
    Window id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    std::string name;
    std::optional<long> pid;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
    bool Inside(const XWindowInfo& outer) const
    {
        return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
               y + height <= outer.y + outer.height;
    }
};

// Windows come and go while a test looks at them; a request about a window that has just gone
// fails, and the default handler would end the whole test program for it.
inline int IgnoreVanishedWindowError(Display*, XErrorEvent*)
{
    return 0;
}

class XConnection {
public:
    XConnection() : m_display(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreVanishedWindowError); }
    ~XConnection()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool Open() const { return m_display != nullptr; }

    // Every window on the screen, with its place in root coordinates.
    std::vector<XWindowInfo> AllWindows()
    {
        std::vector<XWindowInfo> all;
        Walk(DefaultRootWindow(m_display), all);
        return all;
    }
    std::vector<XWindowInfo> WindowsOf(pid_t pid)
    {
        std::vector<XWindowInfo> found;
        for (const XWindowInfo& w : AllWindows()) {
            if (w.pid && *w.pid == pid)
                found.push_back(w);
        }
        return found;
    }
    std::optional<XWindowInfo> Named(const std::string& name, std::optional<pid_t> pid = std::nullopt)
    {
        for (const XWindowInfo& w : AllWindows()) {
            if (w.name == name && (!pid || (w.pid && *w.pid == *pid)))
                return w;
        }
        return std::nullopt;
    }
    // The tray icon a process embedded in the tray host (StartTrayer's window "panel"): its
    // viewable window inside the host's panel, which is not its main window "Telvara".
    std::optional<XWindowInfo> TrayIconOf(pid_t pid)
    {
        auto panel = Named("panel");
        if (!panel)
            return std::nullopt;
        for (const XWindowInfo& w : WindowsOf(pid)) {
            if (w.viewable && w.width > 0 && w.Inside(*panel) && w.name != "Telvara")
                return w;
        }
        return std::nullopt;
    }

private:
    void Walk(Window window, std::vector<XWindowInfo>& all)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowInfo info;
            info.id = children[i];
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a))
                continue;
            Window ignored = 0;
            XTranslateCoordinates(m_display, children[i], DefaultRootWindow(m_display), 0, 0, &info.x, &info.y,
                                  &ignored);
            info.width = a.width;
            info.height = a.height;
            info.viewable = a.map_state == IsViewable;
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) && name != nullptr) {
                info.name = name;
                XFree(name);
            }
            info.pid = PidOf(children[i]);
            all.push_back(info);
            Walk(children[i], all);
        }
        if (children != nullptr)
            XFree(children);
    }
    std::optional<long> PidOf(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(m_display, "_NET_WM_PID", True);
        if (property == None)
            return std::nullopt;
        std::optional<long> pid;
        if (XGetWindowProperty(m_display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr) {
            if (items == 1 && format == 32)
                pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    Display* m_display;
};

} // namespace telvara::testing
