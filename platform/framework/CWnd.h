// CWnd: the window base class; wraps one GtkWidget and routes messages through message maps.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/framework/Message.h"
#include "platform/framework/MessageMap.h"

namespace telvara {

// A window. Top-level windows (CFrameWnd, CDialog) are GtkWindows whose client area is a
// pixel container; child windows are widgets placed by pixel in their parent's client area.
// A child window is either a pixel container of its own (so it can hold children) or any
// GtkWidget handed to Create (for example a web view).
//
// All methods run on the GUI thread. Windows are not copyable; the object outlives its
// GtkWidget (DestroyWindow or the destructor ends the widget).
class CWnd {
public:
    CWnd();
    // Destroys the window if it still exists. Handlers of derived classes no longer run at that
    // point, so a derived class that must see WM_DESTROY calls DestroyWindow in its destructor.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates a child window at rect (parent client coordinates) with control id. widget may be
    // any floating or unparented GtkWidget the window then owns; null makes a pixel container.
    // Sends WM_CREATE; a handler returning -1 destroys the window and Create fails.
    bool Create(CWnd* parent, UINT id, const RECT& rect, std::uint32_t style = WS_CHILD | WS_VISIBLE,
                GtkWidget* widget = nullptr);
    virtual void DestroyWindow();

    HWND GetSafeHwnd() const { return m_hwnd; }
    static CWnd* FromHandle(HWND hwnd);
    // The CWnd whose widget is widget or its nearest ancestor; null when none.
    static CWnd* FromWidget(GtkWidget* widget);
    GtkWidget* GetWidget() const { return m_widget; }
    // Where children are placed; null for a child window made from a foreign widget.
    GtkWidget* GetClientContainer() const { return m_container; }
    bool IsTopLevel() const { return m_topLevel; }
    CWnd* GetParent() const { return m_parent; }
    CWnd* GetTopLevelParent();
    CWnd* GetDlgItem(UINT id) const;

    // Messages. SendMessage calls WindowProc at once. PostMessage queues the message on the
    // GLib main loop; posted messages arrive in the order they were posted, pass through
    // PreTranslateMessage like input does, and are dropped when the window is gone first.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Work for this window's next turn of the loop: tasks run in the order they were posted,
    // among the posted messages, and are dropped when the window is gone first. Returns false
    // (and drops task) when the window has no handle or task is empty.
    bool PostTask(std::function<void()> task);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Command routing: true when a handler for id ran.
    virtual bool OnCmdMsg(UINT id);
    // Input and posted messages reach the filter of their target window and then of each
    // parent up to the top-level window before they are dispatched; true consumes the message.
    virtual bool PreTranslateMessage(Message& message);

    virtual const MessageMap* GetMessageMap() const;
    static const MessageMap* GetThisMessageMap();

    // Window timers on the GLib main loop. A timer delivers WM_TIMER with wParam = id through
    // the message map until it is killed; setting an existing id restarts it.
    UINT_PTR SetTimer(UINT_PTR id, UINT milliseconds);
    bool KillTimer(UINT_PTR id);
    bool HasTimer(UINT_PTR id) const;

    // Window properties: named integers attached to the window.
    bool SetProp(const std::string& name, std::intptr_t value);
    std::intptr_t GetProp(const std::string& name) const;
    std::intptr_t RemoveProp(const std::string& name);

    // Show, position and size. ShowWindow returns whether the window was visible before.
    bool ShowWindow(int command);
    bool IsWindowVisible() const;
    bool SetWindowPos(ZOrder order, int x, int y, int cx, int cy, UINT flags);
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    void MoveWindow(const RECT& rect, bool repaint = true);
    RECT GetWindowRect() const; // screen coordinates for top-level windows, parent client otherwise
    RECT GetClientRect() const; // (0, 0, width, height)
    POINT ClientToScreen(POINT p) const;
    POINT ScreenToClient(POINT p) const;
    void Invalidate();
    void UpdateWindow();
    void SetFocus();
    void BringWindowToTop();
    void SetForegroundWindow();

    std::uint32_t GetStyle() const { return m_style; }
    // Changes style bits; on a top-level window the caption bits decide the decorations.
    void ModifyStyle(std::uint32_t remove, std::uint32_t add);
    // Gives a top-level window a rounded outline (corner ellipse width and height), or none.
    void SetRoundedShape(std::optional<int> ellipse);

    // Delivers a message the loop took from the queue: the PreTranslateMessage walk, then
    // WindowProc unless a filter consumed it. Returns whether it was dispatched.
    static bool DeliverQueued(Message message);

protected:
    // Called after the widget is gone (WM_NCDESTROY); the default does nothing.
    virtual void PostNcDestroy() {}
    // Creates a top-level GtkWindow with a pixel container as client area (for CFrameWnd and
    // CDialog). Sends WM_CREATE.
    bool CreateTopLevel(const std::string& title, std::uint32_t style, const RECT& rect, CWnd* owner);
    // Sends WM_SIZE when the client size differs from the last one sent.
    void NotifyClientSize(int width, int height);

private:
    void Register();
    void Unregister();
    void ConnectSignals();
    void DisconnectSignals();
    bool FinishCreate();
    void OnWidgetDestroyed();
    void ApplyTopLevelGeometry(int x, int y, int cx, int cy, UINT flags);

    static gboolean OnDeleteEvent(GtkWidget*, GdkEvent*, gpointer self);
    static void OnSizeAllocate(GtkWidget*, GdkRectangle*, gpointer self);
    static gboolean OnFocusIn(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnConfigure(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean OnWindowState(GtkWidget*, GdkEvent*, gpointer self);
    static void OnDestroy(GtkWidget*, gpointer self);
    static gboolean OnTimerTick(gpointer data);

    HWND m_hwnd;
    GtkWidget* m_widget = nullptr;    // the window's own widget (GtkWindow when top-level)
    GtkWidget* m_container = nullptr; // pixel container for children
    CWnd* m_parent = nullptr;
    bool m_topLevel = false;
    UINT m_id = 0;
    std::uint32_t m_style = 0;
    RECT m_rect; // last requested or configured place
    SIZE m_lastSize{-1, -1};
    GdkWindowState m_windowState = GdkWindowState(0);
    std::map<UINT_PTR, guint> m_timers;
    std::map<std::string, std::intptr_t> m_props;
};

// The cursor's screen position.
POINT GetCursorPos();

// Message functions by handle; a handle whose window is gone does nothing (Post returns
// false, Send returns 0).
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
bool PostTask(HWND hwnd, std::function<void()> task);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

// Gives message to PreTranslateMessage of its target window and then of each parent up to
// the top-level window; true when one of them consumed it.
bool WalkPreTranslate(Message& message);

} // namespace telvara
