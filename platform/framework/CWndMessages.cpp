// CWnd messages: message maps, sending, posting, the pre-translate walk and default handling.
#include "platform/framework/CWnd.h"

#include <utility>
#include <vector>

#include "platform/framework/CallbackGuard.h"

namespace telvara {
namespace {

const MessageMapEntry kNoEntries[] = {{0, 0, nullptr, nullptr}};

// A caption drag is a drag with the primary button, the one whose press asked for it.
constexpr gint kPrimaryButton = 1;

} // namespace

const MessageMap* CWnd::GetThisMessageMap()
{
    static const MessageMap map = {nullptr, kNoEntries};
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::telvara::PostMessage(m_hwnd, message, wParam, lParam);
}

bool CWnd::PostTask(std::function<void()> task)
{
    return ::telvara::PostTask(m_hwnd, std::move(task));
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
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

bool CWnd::OnCmdMsg(UINT id)
{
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

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_NCHITTEST: return HTCLIENT;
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
        switch (wParam & kSystemCommandTypeMask) {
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
            gtk_window_begin_move_drag(GTK_WINDOW(m_widget), kPrimaryButton, p.x, p.y, GDK_CURRENT_TIME);
        }
        return 0;
    default: return 0;
    }
}

bool CWnd::PreTranslateMessage(Message&)
{
    return false;
}

bool CWnd::DeliverQueued(Message message)
{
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

bool WalkPreTranslate(Message& message)
{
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

gboolean DeliverPosted(gpointer data)
{
    Guarded("posted message handler failed", [&] { CWnd::DeliverQueued(*static_cast<Message*>(data)); });
    return G_SOURCE_REMOVE;
}

void DeleteMessage(gpointer data)
{
    delete static_cast<Message*>(data);
}

// A task waits for its turn with the handle of its window, never the window itself.
struct QueuedTask {
    HWND hwnd;
    std::function<void()> task;
};

gboolean RunPostedTask(gpointer data)
{
    auto* queued = static_cast<QueuedTask*>(data);
    if (CWnd::FromHandle(queued->hwnd) != nullptr)
        Guarded("posted task failed", [&] { queued->task(); });
    return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data)
{
    delete static_cast<QueuedTask*>(data);
}

// Messages and tasks share one kind of source, so they keep the order they were posted in.
void Enqueue(GSourceFunc run, gpointer queued, GDestroyNotify release)
{
    // One idle source per message: GLib dispatches sources of equal priority in the order they
    // were added, and a separate source keeps running inside nested loops (modal dialogs).
    g_idle_add_full(G_PRIORITY_DEFAULT, run, queued, release);
}

} // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CWnd::FromHandle(hwnd) == nullptr) {
        return false;
    }
    Enqueue(DeliverPosted, new Message{hwnd, message, wParam, lParam, POINT{}}, DeleteMessage);
    return true;
}

bool PostTask(HWND hwnd, std::function<void()> task)
{
    if (CWnd::FromHandle(hwnd) == nullptr || !task) {
        return false;
    }
    Enqueue(RunPostedTask, new QueuedTask{hwnd, std::move(task)}, DeleteTask);
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* target = CWnd::FromHandle(hwnd);
    return target == nullptr ? 0 : target->SendMessage(message, wParam, lParam);
}

} // namespace telvara
