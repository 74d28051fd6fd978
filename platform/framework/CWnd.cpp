// CWnd: window registry, message dispatch, timers, properties and geometry on GTK.
#include "platform/framework/CWnd.h"

#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "diag/DebugLog.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/InputRouter.h"
#include "platform/framework/PixelContainer.h"

namespace telvara {
namespace {

constexpr const char* kWindowKey = "telvara-hwnd";

std::unordered_map<std::uint32_t, CWnd*>& Registry() {
  static std::unordered_map<std::uint32_t, CWnd*> windows;
  return windows;
}

std::uint32_t NextHandleValue() {
  static std::uint32_t next = 0;
  do {
    ++next;
  } while (next == 0 || Registry().count(next) != 0);
  return next;
}

struct TimerData {
  HWND hwnd;
  UINT_PTR id;
};

// Runs a window's handler from a toolkit callback: no exception may cross into the toolkit, so
// one is reported and dropped.
template <typename Handler>
void Guarded(const char* failure, Handler&& handler) {
  try {
    handler();
  } catch (...) {
    ConsolePrintf("%s\n", failure);
  }
}

constexpr GdkEventMask kInputEvents = GdkEventMask(
    GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
    GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_STRUCTURE_MASK);

const MessageMapEntry kNoEntries[] = {{0, 0, nullptr, nullptr}};

} // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
  DestroyWindow();
}

const MessageMap* CWnd::GetThisMessageMap() {
  static const MessageMap map = {nullptr, kNoEntries};
  return &map;
}

const MessageMap* CWnd::GetMessageMap() const {
  return GetThisMessageMap();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (!hwnd) {
    return nullptr;
  }
  auto found = Registry().find(hwnd.value);
  return found == Registry().end() ? nullptr : found->second;
}

CWnd* CWnd::FromWidget(GtkWidget* widget) {
  for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w)) {
    gpointer value = g_object_get_data(G_OBJECT(w), kWindowKey);
    if (value != nullptr) {
      return FromHandle(HWND{static_cast<std::uint32_t>(GPOINTER_TO_UINT(value))});
    }
  }
  return nullptr;
}

CWnd* CWnd::GetTopLevelParent() {
  CWnd* w = this;
  while (w->m_parent != nullptr && !w->m_topLevel) {
    w = w->m_parent;
  }
  return w;
}

CWnd* CWnd::GetDlgItem(UINT id) const {
  for (const auto& [value, window] : Registry()) {
    if (window->m_parent == this && window->m_id == id) {
      return window;
    }
  }
  return nullptr;
}

void CWnd::Register() {
  m_hwnd = HWND{NextHandleValue()};
  Registry()[m_hwnd.value] = this;
  g_object_set_data(G_OBJECT(m_widget), kWindowKey, GUINT_TO_POINTER(m_hwnd.value));
  EnsureInputRouter();
}

void CWnd::Unregister() {
  if (m_hwnd) {
    Registry().erase(m_hwnd.value);
  }
  m_hwnd = HWND{};
}

bool CWnd::Create(CWnd* parent, UINT id, const RECT& rect, std::uint32_t style, GtkWidget* widget) {
  if (m_widget != nullptr || parent == nullptr || parent->m_container == nullptr) {
    if (widget != nullptr && g_object_is_floating(widget)) {
      g_object_ref_sink(widget);
      g_object_unref(widget);
    }
    return false;
  }
  m_widget = widget != nullptr ? widget : PixelContainerNew();
  g_object_ref_sink(m_widget);
  if (widget == nullptr) {
    m_container = m_widget;
  }
  if (!gtk_widget_get_realized(m_widget)) {
    gtk_widget_add_events(m_widget, kInputEvents);
  }
  gtk_widget_set_no_show_all(m_widget, TRUE);
  m_parent = parent;
  m_topLevel = false;
  m_id = id;
  m_style = style;
  m_rect = rect;
  gtk_widget_set_size_request(m_widget, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
  gtk_fixed_put(GTK_FIXED(parent->m_container), m_widget, rect.left, rect.top);
  Register();
  ConnectSignals();
  if (!FinishCreate()) {
    return false;
  }
  if ((m_style & WS_VISIBLE) != 0) {
    gtk_widget_show(m_widget);
  }
  NotifyClientSize(rect.Width(), rect.Height());
  return true;
}

bool CWnd::CreateTopLevel(const std::string& title, std::uint32_t style, const RECT& rect, CWnd* owner) {
  if (m_widget != nullptr) {
    return false;
  }
  m_widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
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
  m_text = title;
  gtk_window_set_title(GTK_WINDOW(m_widget), title.c_str());
  gtk_window_set_decorated(GTK_WINDOW(m_widget), (style & WS_CAPTION) == WS_CAPTION);
  if (rect.Width() > 0 && rect.Height() > 0) {
    gtk_window_set_default_size(GTK_WINDOW(m_widget), rect.Width(), rect.Height());
  }
  gtk_window_move(GTK_WINDOW(m_widget), rect.left, rect.top);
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

bool CWnd::FinishCreate() {
  if (SendMessage(WM_CREATE, 0, 0) == -1) {
    DestroyWindow();
    return false;
  }
  return m_widget != nullptr;
}

void CWnd::ConnectSignals() {
  g_signal_connect(m_widget, "destroy", G_CALLBACK(OnDestroy), this);
  if (m_topLevel) {
    g_signal_connect(m_widget, "delete-event", G_CALLBACK(OnDeleteEvent), this);
    g_signal_connect(m_widget, "focus-in-event", G_CALLBACK(OnFocusIn), this);
    g_signal_connect(m_widget, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(m_widget, "window-state-event", G_CALLBACK(OnWindowState), this);
    g_signal_connect(m_container, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  } else {
    g_signal_connect(m_widget, "size-allocate", G_CALLBACK(OnSizeAllocate), this);
  }
}

void CWnd::DisconnectSignals() {
  if (m_widget != nullptr) {
    g_signal_handlers_disconnect_by_data(m_widget, this);
  }
  if (m_container != nullptr && m_container != m_widget) {
    g_signal_handlers_disconnect_by_data(m_container, this);
  }
}

void CWnd::DestroyWindow() {
  if (m_widget == nullptr) {
    return;
  }
  DisconnectSignals();
  SendMessage(WM_DESTROY, 0, 0);
  GtkWidget* widget = m_widget;
  OnWidgetDestroyed();
  gtk_widget_destroy(widget);
  g_object_unref(widget);
}

void CWnd::OnWidgetDestroyed() {
  for (auto& [id, source] : m_timers) {
    g_source_remove(source);
  }
  m_timers.clear();
  const bool wasMainWindow = CWinApp::Current() != nullptr && CWinApp::Current()->m_pMainWnd == this;
  Unregister();
  m_widget = nullptr;
  m_container = nullptr;
  m_lastSize = SIZE{-1, -1};
  m_style &= ~WS_VISIBLE;
  WindowProc(WM_NCDESTROY, 0, 0);
  PostNcDestroy();
  if (wasMainWindow) {
    CWinApp::Current()->OnMainWindowDestroyed();
  }
}

void CWnd::OnDestroy(GtkWidget* widget, gpointer self) {
  auto* wnd = static_cast<CWnd*>(self);
  Guarded("window destroy handler failed", [&] {
    wnd->DisconnectSignals();
    wnd->SendMessage(WM_DESTROY, 0, 0);
    wnd->OnWidgetDestroyed();
    g_object_unref(widget);
  });
}

gboolean CWnd::OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self) {
  Guarded("WM_CLOSE handler failed", [&] { static_cast<CWnd*>(self)->SendMessage(WM_CLOSE, 0, 0); });
  return TRUE;  // the handler decides whether the window goes
}

void CWnd::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
  Guarded("WM_SIZE handler failed",
          [&] { static_cast<CWnd*>(self)->NotifyClientSize(allocation->width, allocation->height); });
}

gboolean CWnd::OnFocusIn(GtkWidget*, GdkEvent*, gpointer self) {
  Guarded("WM_SETFOCUS handler failed", [&] { static_cast<CWnd*>(self)->SendMessage(WM_SETFOCUS, 0, 0); });
  return FALSE;
}

gboolean CWnd::OnConfigure(GtkWidget*, GdkEvent* event, gpointer self) {
  auto* wnd = static_cast<CWnd*>(self);
  const GdkEventConfigure& c = event->configure;
  wnd->m_rect = RECT{c.x, c.y, c.x + c.width, c.y + c.height};
  return FALSE;
}

gboolean CWnd::OnWindowState(GtkWidget*, GdkEvent* event, gpointer self) {
  auto* wnd = static_cast<CWnd*>(self);
  wnd->m_windowState = event->window_state.new_window_state;
  return FALSE;
}

void CWnd::NotifyClientSize(int width, int height) {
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
  SendMessage(WM_SIZE, kind, MAKELPARAM(width, height));
}

// ---- messages ----

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::telvara::PostMessage(m_hwnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    if (OnCmdMsg(LOWORD(wParam))) {
      return 0;
    }
    return DefWindowProc(message, wParam, lParam);
  }
  for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base ? map->base() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e->onMessage != nullptr || e->onCommand != nullptr; ++e) {
      if (e->message == message && e->onMessage != nullptr) {
        return (this->*(e->onMessage))(wParam, lParam);
      }
    }
  }
  return DefWindowProc(message, wParam, lParam);
}

bool CWnd::OnCmdMsg(UINT id) {
  for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base ? map->base() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e->onMessage != nullptr || e->onCommand != nullptr; ++e) {
      if (e->message == WM_COMMAND && e->commandId == id && e->onCommand != nullptr) {
        (this->*(e->onCommand))();
        return true;
      }
    }
  }
  return false;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow();
      return 0;
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_RBUTTONUP: {
      // A right-button release nobody handled asks for the context menu at the pointer.
      const POINT screen = ClientToScreen(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return SendMessage(WM_CONTEXTMENU, m_hwnd.value, MAKELPARAM(screen.x, screen.y));
    }
    case WM_CONTEXTMENU:
      // A child window without a menu of its own offers the request to its parent.
      if (!m_topLevel && m_parent != nullptr) {
        return m_parent->SendMessage(WM_CONTEXTMENU, wParam, lParam);
      }
      return 0;
    case WM_SYSCOMMAND:
      if (!m_topLevel) {
        return 0;
      }
      switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        case SC_CLOSE: PostMessage(WM_CLOSE); break;
        default: break;
      }
      return 0;
    case WM_NCLBUTTONDOWN:
      // A press on the caption lets the window manager move the window with the mouse.
      if (m_topLevel && static_cast<LRESULT>(wParam) == HTCAPTION && gtk_widget_get_realized(m_widget)) {
        POINT p = GetCursorPos();
        gtk_window_begin_move_drag(GTK_WINDOW(m_widget), 1, p.x, p.y, GDK_CURRENT_TIME);
      }
      return 0;
    default:
      return 0;
  }
}

bool CWnd::PreTranslateMessage(Message&) {
  return false;
}

bool CWnd::DeliverQueued(Message message) {
  if (WalkPreTranslate(message)) {
    return false;
  }
  CWnd* target = FromHandle(message.hwnd);
  if (target == nullptr) {
    return false;
  }
  target->WindowProc(message.message, message.wParam, message.lParam);
  return true;
}

bool WalkPreTranslate(Message& message) {
  std::vector<HWND> chain;
  for (CWnd* w = CWnd::FromHandle(message.hwnd); w != nullptr; w = w->GetParent()) {
    chain.push_back(w->GetSafeHwnd());
    if (w->IsTopLevel()) {
      break;
    }
  }
  // Filters may destroy windows, so each step finds its window again by handle.
  for (HWND hwnd : chain) {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w != nullptr && w->PreTranslateMessage(message)) {
      return true;
    }
  }
  return false;
}

namespace {

gboolean DeliverPosted(gpointer data) {
  Guarded("posted message handler failed", [&] { CWnd::DeliverQueued(*static_cast<Message*>(data)); });
  return G_SOURCE_REMOVE;
}

void DeleteMessage(gpointer data) {
  delete static_cast<Message*>(data);
}

} // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (CWnd::FromHandle(hwnd) == nullptr) {
    return false;
  }
  // One idle source per message: GLib dispatches sources of equal priority in the order they
  // were added, and a separate source keeps running inside nested loops (modal dialogs).
  auto* queued = new Message{hwnd, message, wParam, lParam, POINT{}};
  g_idle_add_full(G_PRIORITY_DEFAULT, DeliverPosted, queued, DeleteMessage);
  return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* target = CWnd::FromHandle(hwnd);
  return target == nullptr ? 0 : target->SendMessage(message, wParam, lParam);
}

// ---- timers ----

gboolean CWnd::OnTimerTick(gpointer data) {
  const auto* timer = static_cast<TimerData*>(data);
  Message message{timer->hwnd, WM_TIMER, timer->id, 0, POINT{}};
  Guarded("WM_TIMER handler failed", [&] { DeliverQueued(message); });
  return G_SOURCE_CONTINUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT milliseconds) {
  if (m_widget == nullptr) {
    return 0;
  }
  KillTimer(id);
  auto* data = new TimerData{m_hwnd, id};
  const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT, std::max(milliseconds, 1u), OnTimerTick, data,
                                          [](gpointer p) { delete static_cast<TimerData*>(p); });
  m_timers[id] = source;
  return id == 0 ? 1 : id;
}

bool CWnd::KillTimer(UINT_PTR id) {
  auto found = m_timers.find(id);
  if (found == m_timers.end()) {
    return false;
  }
  g_source_remove(found->second);
  m_timers.erase(found);
  return true;
}

bool CWnd::HasTimer(UINT_PTR id) const {
  return m_timers.count(id) != 0;
}

// ---- properties ----

bool CWnd::SetProp(const std::string& name, std::intptr_t value) {
  if (m_widget == nullptr) {
    return false;
  }
  m_props[name] = value;
  return true;
}

std::intptr_t CWnd::GetProp(const std::string& name) const {
  auto found = m_props.find(name);
  return found == m_props.end() ? 0 : found->second;
}

std::intptr_t CWnd::RemoveProp(const std::string& name) {
  auto found = m_props.find(name);
  if (found == m_props.end()) {
    return 0;
  }
  std::intptr_t value = found->second;
  m_props.erase(found);
  return value;
}

// ---- show, position, size ----

bool CWnd::ShowWindow(int command) {
  if (m_widget == nullptr) {
    return false;
  }
  const bool wasVisible = IsWindowVisible();
  if (command == SW_HIDE) {
    gtk_widget_hide(m_widget);
    m_style &= ~WS_VISIBLE;
    return wasVisible;
  }
  if (m_topLevel) {
    GtkWindow* window = GTK_WINDOW(m_widget);
    switch (command) {
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED: gtk_window_iconify(window); break;
      case SW_MAXIMIZE: gtk_window_deiconify(window); gtk_window_maximize(window); break;
      case SW_RESTORE:
      case SW_SHOWNORMAL: gtk_window_deiconify(window); gtk_window_unmaximize(window); break;
      default: break;
    }
  }
  gtk_widget_show(m_widget);
  m_style |= WS_VISIBLE;
  return wasVisible;
}

bool CWnd::IsWindowVisible() const {
  return m_widget != nullptr && gtk_widget_get_visible(m_widget);
}

bool CWnd::IsIconic() const {
  return (m_windowState & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

bool CWnd::IsZoomed() const {
  return (m_windowState & GDK_WINDOW_STATE_MAXIMIZED) != 0;
}

void CWnd::ApplyTopLevelGeometry(int x, int y, int cx, int cy, UINT flags) {
  GtkWindow* window = GTK_WINDOW(m_widget);
  if ((flags & SWP_NOMOVE) == 0) {
    gtk_window_move(window, x, y);
    m_rect = RECT{x, y, x + m_rect.Width(), y + m_rect.Height()};
  }
  if ((flags & SWP_NOSIZE) == 0) {
    gtk_window_resize(window, std::max(cx, 1), std::max(cy, 1));
    m_rect.right = m_rect.left + cx;
    m_rect.bottom = m_rect.top + cy;
  }
}

bool CWnd::SetWindowPos(ZOrder order, int x, int y, int cx, int cy, UINT flags) {
  if (m_widget == nullptr) {
    return false;
  }
  cx = std::max(cx, 0);
  cy = std::max(cy, 0);
  if (m_topLevel) {
    ApplyTopLevelGeometry(x, y, cx, cy, flags);
    if (order == ZOrder::Top && (flags & SWP_NOZORDER) == 0 && gtk_widget_get_realized(m_widget)) {
      gdk_window_raise(gtk_widget_get_window(m_widget));
    }
  } else {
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
    if ((flags & SWP_NOZORDER) == 0 && order == ZOrder::Top && parentContainer != nullptr) {
      // GtkFixed paints its children in list order, so the last child is on top.
      g_object_ref(m_widget);
      gtk_container_remove(GTK_CONTAINER(parentContainer), m_widget);
      gtk_fixed_put(GTK_FIXED(parentContainer), m_widget, m_rect.left, m_rect.top);
      g_object_unref(m_widget);
      if (gtk_widget_get_realized(m_widget) && gtk_widget_get_has_window(m_widget)) {
        gdk_window_raise(gtk_widget_get_window(m_widget));
      }
    }
  }
  if ((flags & SWP_NOSIZE) == 0) {
    NotifyClientSize(cx, cy);
  }
  if ((flags & SWP_SHOWWINDOW) != 0) {
    ShowWindow(SW_SHOWNA);
  } else if ((flags & SWP_HIDEWINDOW) != 0) {
    ShowWindow(SW_HIDE);
  }
  return true;
}

void CWnd::MoveWindow(int x, int y, int width, int height, bool) {
  SetWindowPos(ZOrder::Unchanged, x, y, width, height, SWP_NOZORDER);
}

void CWnd::MoveWindow(const RECT& rect, bool repaint) {
  MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

RECT CWnd::GetWindowRect() const {
  if (m_topLevel && m_widget != nullptr && gtk_widget_get_realized(m_widget)) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(m_widget), &x, &y);
    RECT client = GetClientRect();
    return RECT{x, y, x + client.right, y + client.bottom};
  }
  POINT origin = m_topLevel ? POINT{m_rect.left, m_rect.top}
                            : (m_parent != nullptr ? m_parent->ClientToScreen(POINT{m_rect.left, m_rect.top})
                                                   : POINT{m_rect.left, m_rect.top});
  return RECT{origin.x, origin.y, origin.x + m_rect.Width(), origin.y + m_rect.Height()};
}

RECT CWnd::GetClientRect() const {
  if (m_lastSize.cx >= 0 && m_lastSize.cy >= 0) {
    return RECT{0, 0, m_lastSize.cx, m_lastSize.cy};
  }
  return RECT{0, 0, m_rect.Width(), m_rect.Height()};
}

POINT CWnd::ClientToScreen(POINT p) const {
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
  if (m_topLevel || m_parent == nullptr) {
    return POINT{p.x + m_rect.left, p.y + m_rect.top};
  }
  return m_parent->ClientToScreen(POINT{p.x + m_rect.left, p.y + m_rect.top});
}

POINT CWnd::ScreenToClient(POINT p) const {
  POINT origin = ClientToScreen(POINT{0, 0});
  return POINT{p.x - origin.x, p.y - origin.y};
}

void CWnd::Invalidate() {
  if (m_widget != nullptr) {
    gtk_widget_queue_draw(m_widget);
  }
}

void CWnd::UpdateWindow() {
  if (m_widget != nullptr && gtk_widget_get_realized(m_widget)) {
    // Painting at once is what callers of UpdateWindow expect; GTK keeps only this old call.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_process_updates(gtk_widget_get_window(m_widget), TRUE);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
}

void CWnd::SetFocus() {
  if (m_widget == nullptr) {
    return;
  }
  if (m_topLevel) {
    SetForegroundWindow();
  } else {
    gtk_widget_grab_focus(m_widget);
  }
}

void CWnd::BringWindowToTop() {
  CWnd* top = GetTopLevelParent();
  if (top->m_widget != nullptr && gtk_widget_get_realized(top->m_widget)) {
    gdk_window_raise(gtk_widget_get_window(top->m_widget));
  }
}

void CWnd::SetForegroundWindow() {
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

void CWnd::SetWindowText(const std::string& text) {
  m_text = text;
  if (m_topLevel && m_widget != nullptr) {
    gtk_window_set_title(GTK_WINDOW(m_widget), text.c_str());
  }
}

std::string CWnd::GetWindowText() const {
  return m_text;
}

void CWnd::ModifyStyle(std::uint32_t remove, std::uint32_t add) {
  m_style = (m_style & ~remove) | add;
  if (m_topLevel && m_widget != nullptr) {
    gtk_window_set_decorated(GTK_WINDOW(m_widget), (m_style & WS_CAPTION) == WS_CAPTION);
  }
}

void CWnd::SetRoundedShape(std::optional<int> ellipse) {
  if (!m_topLevel || m_widget == nullptr) {
    return;
  }
  if (!ellipse || *ellipse <= 1) {
    gtk_widget_shape_combine_region(m_widget, nullptr);
    return;
  }
  const RECT client = GetClientRect();
  const int w = client.Width();
  const int h = client.Height();
  if (w <= 0 || h <= 0) {
    return;
  }
  // Corner quarter-ellipses with radii ellipse/2, cut row by row.
  const double r = *ellipse / 2.0;
  cairo_region_t* region = cairo_region_create();
  for (int y = 0; y < h; ++y) {
    double inset = 0;
    const double dy = y < r ? r - (y + 0.5) : (y >= h - r ? (y + 0.5) - (h - r) : -1);
    if (dy > 0) {
      inset = r - std::sqrt(std::max(0.0, r * r - dy * dy));
    }
    const int cut = static_cast<int>(std::lround(inset));
    cairo_rectangle_int_t row{cut, y, std::max(w - 2 * cut, 0), 1};
    cairo_region_union_rectangle(region, &row);
  }
  gtk_widget_shape_combine_region(m_widget, region);
  cairo_region_destroy(region);
}

POINT GetCursorPos() {
  GdkDisplay* display = gdk_display_get_default();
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
