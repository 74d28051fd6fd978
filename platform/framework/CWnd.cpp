// CWnd creation and lifetime: the handle registry, making and ending the widget, and its GTK signals.
#include "platform/framework/CWnd.h"

#include <algorithm>
#include <unordered_map>

#include "platform/GObjectHolders.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/framework/InputRouter.h"
#include "platform/framework/PixelContainer.h"
#include "platform/shell/WindowShell.h"

namespace telvara {
namespace {

// Name of the GObject data slot on each window's widget that holds its handle value, read back by
// FromWidget.
constexpr const char* kWindowKey = "telvara-hwnd";

std::unordered_map<std::uint32_t, CWnd*>& Registry()
{
    static std::unordered_map<std::uint32_t, CWnd*> windows;
    return windows;
}

// Counts up from 1 and skips 0, the null handle, and after wrapping also any value a live window
// still holds.
std::uint32_t NextHandleValue()
{
    static std::uint32_t next = 0;
    do {
        ++next;
    } while (next == 0 || Registry().count(next) != 0);
    return next;
}

constexpr GdkEventMask kInputEvents =
    GdkEventMask(GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                 GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_STRUCTURE_MASK);

// The client size of a window that has sent no WM_SIZE yet (or no longer has a widget), so the
// next size reported is always news. The header starts m_lastSize at the same value.
constexpr SIZE kNoSizeSent{-1, -1};

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    DestroyWindow();
}

// Destroyed windows are no longer found, since Unregister erases their handle.
CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd) {
        return nullptr;
    }
    auto found = Registry().find(hwnd.value);
    return found == Registry().end() ? nullptr : found->second;
}

CWnd* CWnd::FromWidget(GtkWidget* widget)
{
    // Walks up the widget tree to the nearest widget tagged by Register, so a toolkit child inside
    // a window resolves to that window.
    for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w)) {
        gpointer value = g_object_get_data(G_OBJECT(w), kWindowKey);
        if (value != nullptr) {
            return FromHandle(HWND{static_cast<std::uint32_t>(GPOINTER_TO_UINT(value))});
        }
    }
    return nullptr;
}

CWnd* CWnd::GetTopLevelParent()
{
    CWnd* w = this;
    // A top-level returns itself; a child climbs until it reaches a top-level or a window with no
    // parent.
    while (w->m_parent != nullptr && !w->m_topLevel) {
        w = w->m_parent;
    }
    return w;
}

CWnd* CWnd::GetDlgItem(UINT id) const
{
    // A linear scan over all windows; if several children share id, the map's unordered iteration
    // decides which one is returned.
    for (const auto& [value, window] : Registry()) {
        if (window->m_parent == this && window->m_id == id) {
            return window;
        }
    }
    return nullptr;
}

void CWnd::Register()
{
    m_hwnd = HWND{NextHandleValue()};
    Registry()[m_hwnd.value] = this;
    g_object_set_data(G_OBJECT(m_widget), kWindowKey, GUINT_TO_POINTER(m_hwnd.value));
    EnsureInputRouter();
}

void CWnd::Unregister()
{
    if (m_hwnd) {
        Registry().erase(m_hwnd.value);
    }
    m_hwnd = HWND{};
}

bool CWnd::Create(CWnd* parent, UINT id, const RECT& rect, std::uint32_t style, GtkWidget* widget)
{
    // A window already created, or a parent with no container to place it in, refuses creation.
    if (m_widget != nullptr || parent == nullptr || parent->m_container == nullptr) {
        if (widget != nullptr && g_object_is_floating(widget)) {
            // Nobody owns a refused floating widget: the holder sinks it and its end frees it.
            GObjectPtr<GtkWidget> refused(GTK_WIDGET(g_object_ref_sink(widget)));
        }
        return false;
    }
    // Without a widget of its own the window gets a pixel container, which also serves as its
    // container for children.
    m_widget = widget != nullptr ? widget : PixelContainerNew();
    // Sinking takes the window's own reference, later dropped by DestroyWindow or OnDestroy.
    g_object_ref_sink(m_widget);
    if (widget == nullptr) {
        m_container = m_widget;
    }
    // Event masks can only be added before a widget is realized, so a realized widget keeps its
    // own.
    if (!gtk_widget_get_realized(m_widget)) {
        gtk_widget_add_events(m_widget, kInputEvents);
    }
    // Keeps a parent's show-all from revealing windows whose style lacks WS_VISIBLE.
    gtk_widget_set_no_show_all(m_widget, TRUE);
    m_parent = parent;
    m_topLevel = false;
    m_id = id;
    m_style = style;
    m_rect = rect;
    // An inverted rect is clamped to a 0 by 0 size request.
    gtk_widget_set_size_request(m_widget, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
    gtk_fixed_put(GTK_FIXED(parent->m_container), m_widget, rect.left, rect.top);
    Register();
    ConnectSignals();
    // On failure the window is already gone.
    if (!FinishCreate()) {
        return false;
    }
    if ((m_style & WS_VISIBLE) != 0) {
        gtk_widget_show(m_widget);
    }
    // The first WM_SIZE always goes out, as m_lastSize still holds kNoSizeSent.
    NotifyClientSize(rect.Width(), rect.Height());
    return true;
}

bool CWnd::CreateTopLevel(const std::string& title, std::uint32_t style, const RECT& rect, CWnd* owner)
{
    if (m_widget != nullptr) {
        return false;
    }
    m_widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // The extra reference is the window's own, dropped like a child's when the widget goes.
    g_object_ref(m_widget);
    m_container = PixelContainerNew();
    gtk_widget_add_events(m_container, kInputEvents);
    gtk_container_add(GTK_CONTAINER(m_widget), m_container);
    gtk_widget_show(m_container);
    gtk_widget_set_no_show_all(m_widget, TRUE);
    m_topLevel = true;
    m_parent = owner;
    m_style = style;
    m_rect = rect;
    gtk_window_set_title(GTK_WINDOW(m_widget), title.c_str());
    // Decorations are shown only when every bit of WS_CAPTION is set.
    gtk_window_set_decorated(GTK_WINDOW(m_widget), (style & WS_CAPTION) == WS_CAPTION);
    if (rect.Width() > 0 && rect.Height() > 0) {
        gtk_window_set_default_size(GTK_WINDOW(m_widget), rect.Width(), rect.Height());
    }
    if (CurrentWindowShell().ClientPlacesWindows())
        gtk_window_move(GTK_WINDOW(m_widget), rect.left, rect.top);
    // An owned window is transient for its owner's top-level window: on Wayland that is what lets
    // the compositor place it over the owner.
    if (owner != nullptr && owner->GetTopLevelParent()->m_widget != nullptr) {
        gtk_window_set_transient_for(GTK_WINDOW(m_widget), GTK_WINDOW(owner->GetTopLevelParent()->m_widget));
    }
    Register();
    ConnectSignals();
    if (!FinishCreate()) {
        return false;
    }
    if ((m_style & WS_VISIBLE) != 0) {
        gtk_widget_show(m_widget);
    }
    return true;
}

bool CWnd::FinishCreate()
{
    // A WM_CREATE handler returning -1 destroys the window; a handler that destroyed it itself
    // leaves m_widget null, which also fails.
    if (SendMessage(WM_CREATE, 0, 0) == -1) {
        DestroyWindow();
        return false;
    }
    return m_widget != nullptr;
}

void CWnd::ConnectSignals()
{
    g_signal_connect(m_widget, "destroy", G_CALLBACK(OnDestroy), this);
    if (m_topLevel) {
        g_signal_connect(m_widget, "delete-event", G_CALLBACK(OnDeleteEvent), this);
        g_signal_connect(m_widget, "focus-in-event", G_CALLBACK(OnFocusIn), this);
        g_signal_connect(m_widget, "configure-event", G_CALLBACK(OnConfigure), this);
        g_signal_connect(m_widget, "window-state-event", G_CALLBACK(OnWindowState), this);
        // A top-level's WM_SIZE follows its container's allocation, the client area, not the whole
        // window.
        g_signal_connect(m_container, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
    } else {
        g_signal_connect(m_widget, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
    }
}

void CWnd::DisconnectSignals()
{
    if (m_widget != nullptr) {
        // Disconnecting by this object as data leaves handlers others connected in place; the
        // container is skipped when it is the widget.
        g_signal_handlers_disconnect_by_data(m_widget, this);
    }
    if (m_container != nullptr && m_container != m_widget) {
        g_signal_handlers_disconnect_by_data(m_container, this);
    }
}

void CWnd::DestroyWindow()
{
    if (m_widget == nullptr) {
        return;
    }
    // Disconnected first so the destroy signal that gtk_widget_destroy raises does not run
    // OnDestroy and send WM_DESTROY a second time.
    DisconnectSignals();
    // WM_DESTROY is sent while the widget and its children still exist.
    SendMessage(WM_DESTROY, 0, 0);
    // The window's own reference, taken over so it is dropped once the widget is destroyed.
    GObjectPtr<GtkWidget> widget(m_widget);
    // The window's state is reset before the widget goes, while the holder keeps the widget alive
    // until this method returns.
    OnWidgetDestroyed();
    gtk_widget_destroy(widget.get());
}

void CWnd::OnWidgetDestroyed()
{
    // Pending timers are removed so none fires for a window without a widget.
    for (auto& [id, source] : m_timers) {
        g_source_remove(source);
    }
    m_timers.clear();
    // Read before PostNcDestroy; afterwards only this saved flag and the application are used.
    const bool wasMainWindow = CWinApp::Current() != nullptr && CWinApp::Current()->m_pMainWnd == this;
    Unregister();
    m_widget = nullptr;
    m_container = nullptr;
    // Reset so a window created again on this object sends its first WM_SIZE.
    m_lastSize = kNoSizeSent;
    m_style &= ~WS_VISIBLE;
    WindowProc(WM_NCDESTROY, 0, 0);
    PostNcDestroy();
    if (wasMainWindow) {
        CWinApp::Current()->OnMainWindowDestroyed();
    }
}

void CWnd::OnDestroy(GtkWidget* widget, gpointer self)
{
    auto* wnd = static_cast<CWnd*>(self);
    Guarded("window destroy handler failed", [&] {
        wnd->DisconnectSignals();
        wnd->SendMessage(WM_DESTROY, 0, 0);
        wnd->OnWidgetDestroyed();
        // The window's own reference, dropped by hand: the toolkit destroyed the widget, and only
        // this handler knows the window has let go of it.
        g_object_unref(widget);
    });
}

gboolean CWnd::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self)
{
    Guarded("WM_CLOSE handler failed", [&] { static_cast<CWnd*>(self)->SendMessage(WM_CLOSE, 0, 0); });
    return TRUE; // the handler decides whether the window goes
}

void CWnd::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self)
{
    Guarded("WM_SIZE handler failed",
            [&] { static_cast<CWnd*>(self)->NotifyClientSize(allocation->width, allocation->height); });
}

gboolean CWnd::OnFocusIn(GtkWidget*, GdkEvent*, gpointer self)
{
    Guarded("WM_SETFOCUS handler failed", [&] { static_cast<CWnd*>(self)->SendMessage(WM_SETFOCUS, 0, 0); });
    // FALSE lets the focus event continue to the toolkit's own handlers.
    return FALSE;
}

gboolean CWnd::OnConfigure(GtkWidget*, GdkEvent* event, gpointer self)
{
    auto* wnd = static_cast<CWnd*>(self);
    const GdkEventConfigure& c = event->configure;
    // Records the outer position and size from the configure event; no message is sent.
    wnd->m_rect = RECT{c.x, c.y, c.x + c.width, c.y + c.height};
    return FALSE;
}

gboolean CWnd::OnWindowState(GtkWidget*, GdkEvent* event, gpointer self)
{
    auto* wnd = static_cast<CWnd*>(self);
    // Kept for NotifyClientSize, which picks the WM_SIZE kind from it.
    wnd->m_windowState = event->window_state.new_window_state;
    return FALSE;
}

void CWnd::NotifyClientSize(int width, int height)
{
    // Repeated sizes are dropped, so each WM_SIZE reports a change.
    if (m_widget == nullptr || (width == m_lastSize.cx && height == m_lastSize.cy)) {
        return;
    }
    m_lastSize = SIZE{width, height};
    WPARAM kind = SIZE_RESTORED;
    if ((m_windowState & GDK_WINDOW_STATE_ICONIFIED) != 0) {
        kind = SIZE_MINIMIZED;
    } else if ((m_windowState & GDK_WINDOW_STATE_MAXIMIZED) != 0) {
        kind = SIZE_MAXIMIZED;
    }
    // A 640 by 480 allocation while maximized sends SIZE_MAXIMIZED with 640 and 480 packed into
    // lParam by MAKELPARAM; minimized wins over maximized.
    SendMessage(WM_SIZE, kind, MAKELPARAM(width, height));
}

} // namespace telvara
