// CWnd activation: keyboard focus, raising a window and bringing it to the foreground.
#include "platform/framework/CWnd.h"

#include <gdk/gdkx.h>

namespace telvara {

void CWnd::SetFocus()
{
    if (m_widget == nullptr) {
        return;
    }
    if (m_topLevel) {
        SetForegroundWindow();
    } else {
        gtk_widget_grab_focus(m_widget);
    }
}

void CWnd::BringWindowToTop()
{
    CWnd* top = GetTopLevelParent();
    if (top->m_widget != nullptr && gtk_widget_get_realized(top->m_widget)) {
        gdk_window_raise(gtk_widget_get_window(top->m_widget));
    }
}

void CWnd::SetForegroundWindow()
{
    CWnd* top = GetTopLevelParent();
    if (top->m_widget == nullptr) {
        return;
    }
    guint32 timestamp = GDK_CURRENT_TIME;
    GdkWindow* gdkWindow = gtk_widget_get_window(top->m_widget);
    if (gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow)) {
        // A window asked to come forward by another process has no user event of its own; the
        // server time lets the window manager accept the request.
        timestamp = gdk_x11_get_server_time(gdkWindow);
    }
    gtk_window_present_with_time(GTK_WINDOW(top->m_widget), timestamp);
}

} // namespace telvara
