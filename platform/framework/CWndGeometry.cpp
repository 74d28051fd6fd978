// CWnd geometry: showing, placing and sizing windows, coordinate conversion and the cursor position.
#include "platform/framework/CWnd.h"

#include <algorithm>

#include "platform/GObjectHolders.h"
#include "platform/shell/WindowShell.h"

namespace telvara {
namespace {

// GTK refuses to resize a window to less than one pixel in either direction.
constexpr int kSmallestWindowSide = 1;

} // namespace

// Returns the visibility before the call; a window without a widget returns false and changes
// nothing.
bool CWnd::ShowWindow(int command)
{
    if (m_widget == nullptr) {
        return false;
    }
    const bool wasVisible = IsWindowVisible();
    if (command == SW_HIDE) {
        gtk_widget_hide(m_widget);
        // Clearing WS_VISIBLE keeps GetStyle in step with the widget's real visibility.
        m_style &= ~WS_VISIBLE;
        return wasVisible;
    }
    // Only top-level windows change their minimized or maximized state; child windows and the
    // remaining commands are simply shown.
    if (m_topLevel) {
        GtkWindow* window = GTK_WINDOW(m_widget);
        switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED: gtk_window_iconify(window); break;
        case SW_MAXIMIZE:
            // Deiconifying first lets a minimized window come back maximized.
            gtk_window_deiconify(window);
            gtk_window_maximize(window);
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            gtk_window_deiconify(window);
            gtk_window_unmaximize(window);
            break;
        default: break;
        }
    }
    gtk_widget_show(m_widget);
    m_style |= WS_VISIBLE;
    return wasVisible;
}

bool CWnd::IsWindowVisible() const
{
    return m_widget != nullptr && gtk_widget_get_visible(m_widget);
}

void CWnd::ApplyTopLevelGeometry(int x, int y, int cx, int cy, UINT flags)
{
    GtkWindow* window = GTK_WINDOW(m_widget);
    if ((flags & SWP_NOMOVE) == 0) {
        // Where the compositor places windows (Wayland) the request would be ignored at best.
        if (CurrentWindowShell().ClientPlacesWindows())
            gtk_window_move(window, x, y);
        // m_rect records the new place even when the window shell refuses the move, and it keeps
        // the old width and height for the size step below.
        m_rect = RECT{x, y, x + m_rect.Width(), y + m_rect.Height()};
    }
    if ((flags & SWP_NOSIZE) == 0) {
        // GTK gets at least one pixel, while m_rect keeps the requested size: cx 0 resizes to 1
        // but records a width of 0.
        gtk_window_resize(window, std::max(cx, kSmallestWindowSide), std::max(cy, kSmallestWindowSide));
        m_rect.right = m_rect.left + cx;
        m_rect.bottom = m_rect.top + cy;
    }
}

bool CWnd::SetWindowPos(ZOrder order, int x, int y, int cx, int cy, UINT flags)
{
    if (m_widget == nullptr) {
        return false;
    }
    // Negative sizes become 0 before any branch, so cx -5 is treated as 0.
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    if (m_topLevel) {
        ApplyTopLevelGeometry(x, y, cx, cy, flags);
        if (order == ZOrder::Top && (flags & SWP_NOZORDER) == 0 && gtk_widget_get_realized(m_widget)) {
            gdk_window_raise(gtk_widget_get_window(m_widget));
        }
    } else {
        // Without a parent container a child window cannot be moved, but its size is still
        // requested.
        GtkWidget* parentContainer = m_parent != nullptr ? m_parent->m_container : nullptr;
        if ((flags & SWP_NOMOVE) == 0 && parentContainer != nullptr) {
            gtk_fixed_move(GTK_FIXED(parentContainer), m_widget, x, y);
            m_rect = RECT{x, y, x + m_rect.Width(), y + m_rect.Height()};
        }
        if ((flags & SWP_NOSIZE) == 0) {
            gtk_widget_set_size_request(m_widget, cx, cy);
            m_rect.right = m_rect.left + cx;
            m_rect.bottom = m_rect.top + cy;
        }
        // Removing and re-adding the child makes it the last one in the list; it goes back at
        // m_rect's corner, which already holds any new position.
        if ((flags & SWP_NOZORDER) == 0 && order == ZOrder::Top && parentContainer != nullptr) {
            // GtkFixed paints its children in list order, so the last child is on top.
            {
                // Held while it is out of the container, which drops its reference on removal.
                GObjectPtr<GtkWidget> held(GTK_WIDGET(g_object_ref(m_widget)));
                gtk_container_remove(GTK_CONTAINER(parentContainer), m_widget);
                gtk_fixed_put(GTK_FIXED(parentContainer), m_widget, m_rect.left, m_rect.top);
            }
            // Only a widget with its own GdkWindow can be raised in the windowing system.
            if (gtk_widget_get_realized(m_widget) && gtk_widget_get_has_window(m_widget)) {
                gdk_window_raise(gtk_widget_get_window(m_widget));
            }
        }
    }
    // WM_SIZE gets the requested size, and NotifyClientSize skips it when the size is unchanged.
    if ((flags & SWP_NOSIZE) == 0) {
        NotifyClientSize(cx, cy);
    }
    // SWP_SHOWWINDOW wins when both show and hide flags are given.
    if ((flags & SWP_SHOWWINDOW) != 0) {
        ShowWindow(SW_SHOWNA);
    } else if ((flags & SWP_HIDEWINDOW) != 0) {
        ShowWindow(SW_HIDE);
    }
    return true;
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool)
{
    // The repaint flag is ignored, and the z-order stays as it is.
    SetWindowPos(ZOrder::Unchanged, x, y, width, height, SWP_NOZORDER);
}

void CWnd::MoveWindow(const RECT& rect, bool repaint)
{
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

RECT CWnd::GetWindowRect() const
{
    // A realized top-level window takes its position from GTK and its size from the client
    // rectangle, so the frame is left out.
    if (m_topLevel && m_widget != nullptr && gtk_widget_get_realized(m_widget)) {
        int x = 0;
        int y = 0;
        gtk_window_get_position(GTK_WINDOW(m_widget), &x, &y);
        RECT client = GetClientRect();
        return RECT{x, y, x + client.right, y + client.bottom};
    }
    // Otherwise an unrealized top-level window uses its stored place, and a child window converts
    // its parent-client corner to screen coordinates.
    POINT origin = m_topLevel ? POINT{m_rect.left, m_rect.top}
                              : (m_parent != nullptr ? m_parent->ClientToScreen(POINT{m_rect.left, m_rect.top})
                                                     : POINT{m_rect.left, m_rect.top});
    return RECT{origin.x, origin.y, origin.x + m_rect.Width(), origin.y + m_rect.Height()};
}

RECT CWnd::GetClientRect() const
{
    // m_lastSize starts at -1, so the client size comes from m_rect until the first WM_SIZE is
    // sent.
    if (m_lastSize.cx >= 0 && m_lastSize.cy >= 0) {
        return RECT{0, 0, m_lastSize.cx, m_lastSize.cy};
    }
    return RECT{0, 0, m_rect.Width(), m_rect.Height()};
}

POINT CWnd::ClientToScreen(POINT p) const
{
    // A widget without its own GdkWindow shares its parent's, so its allocation offset is added to
    // that window's origin.
    GtkWidget* client = m_container != nullptr ? m_container : m_widget;
    if (client != nullptr && gtk_widget_get_realized(client)) {
        int ox = 0;
        int oy = 0;
        gdk_window_get_origin(gtk_widget_get_window(client), &ox, &oy);
        if (!gtk_widget_get_has_window(client)) {
            GtkAllocation a;
            gtk_widget_get_allocation(client, &a);
            ox += a.x;
            oy += a.y;
        }
        return POINT{p.x + ox, p.y + oy};
    }
    // Unrealized windows add their stored offsets up the parent chain: a child at (10, 20) inside
    // a top-level window at (100, 50) maps (0, 0) to (110, 70).
    if (m_topLevel || m_parent == nullptr) {
        return POINT{p.x + m_rect.left, p.y + m_rect.top};
    }
    return m_parent->ClientToScreen(POINT{p.x + m_rect.left, p.y + m_rect.top});
}

POINT CWnd::ScreenToClient(POINT p) const
{
    // Subtracting the client origin reverses ClientToScreen.
    POINT origin = ClientToScreen(POINT{0, 0});
    return POINT{p.x - origin.x, p.y - origin.y};
}

POINT GetCursorPos()
{
    GdkDisplay* display = gdk_display_get_default();
    // With no display, or no pointer device, the position is (0, 0).
    if (display == nullptr) {
        return POINT{};
    }
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    int x = 0;
    int y = 0;
    if (pointer != nullptr) {
        gdk_device_get_position(pointer, nullptr, &x, &y);
    }
    return POINT{x, y};
}

} // namespace telvara
