// TrayIcon: the program's notification-area icon, its callback message and its tray menu.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/framework/CWnd.h"
#include "platform/framework/MenuResources.h"
#include "platform/framework/PopupMenu.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/tray/StatusIcon.h"

namespace telvara {

// The balloon icon flags Create takes.
inline constexpr UINT NIIF_NONE = 0;
inline constexpr UINT NIIF_INFO = 1;
inline constexpr UINT NIIF_WARNING = 2;
inline constexpr UINT NIIF_ERROR = 3;
// The bits that choose the icon; the others (no sound, large icon, ...) change nothing here.
inline constexpr UINT NIIF_ICON_MASK = 0x0F;

// Icon events reach the parent window as the callback message with wParam = the icon id and
// lParam = WM_RBUTTONUP or WM_LBUTTONDBLCLK; the parent's handler passes them on to
// OnTrayNotification, which shows the tray menu (the menu resource whose id is the icon id)
// or posts the default item's command to the target window.
//
// States: not added (hidden = removed = true) -> added (both false, re-add pending) ->
// removed (both true). While added the icon comes back whenever a tray host (re)appears.
class TrayIcon {
public:
    // backend null: the backend's status icon (MakeDefaultStatusIcon).
    explicit TrayIcon(std::unique_ptr<StatusIcon> backend = nullptr);
    virtual ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon (unless hidden). icon null: a plain icon drawn in code. Returns whether the
    // icon was added (true when no add was attempted).
    //
    // A balloon text shows once, with the icon's add, as a desktop notification: neither tray
    // host shows balloons of its own. The title (at most 63 bytes) is its summary, the text (at
    // most 255 bytes) its body, or its summary when there is no title; the icon flags choose the
    // information, warning or error icon, and seconds how long it shows (0: the notification
    // service's own time). A hidden icon, or one that could not be added, shows no balloon, and
    // a re-add for a new tray host does not repeat it. Without a notification service the
    // balloon is dropped with one line on standard error.
    bool Create(const std::string& balloonTitle, CWnd* parent, UINT callbackMessage, const std::string& tooltip,
                GdkPixbuf* icon, UINT id, bool hidden, const std::string& balloonText = {}, UINT balloonIconFlags = 0,
                UINT balloonSeconds = 10);
    // Takes the icon away; a second call does nothing.
    void RemoveIcon();

    virtual LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);
    // Called with the tray menu just before it is shown; the default changes nothing.
    virtual void CustomizeMenu(PopupMenuRequest&) {}

    void SetTargetWindow(CWnd* target);
    // The default (bold) item: a position in the menu when byPosition, else a command id.
    void SetDefaultItem(UINT item, bool byPosition);

    bool IsEnabled() const { return m_enabled; }
    bool IsHidden() const { return m_hidden; }
    bool IsRemoved() const { return m_removed; }
    bool IsReAddPending() const { return m_reAddPending; }
    bool IsEmbedded() const { return m_backend->IsEmbedded(); }
    std::optional<Rect> Geometry() const { return m_backend->Geometry(); }
    // How often a tray host has taken the icon since it was added.
    unsigned EmbedCount() const { return m_embedCount; }
    UINT Id() const { return m_id; }

private:
    void OnBackendEvent(StatusIconEvent event);
    void ShowBalloon(const std::string& title, const std::string& text, UINT iconFlags, UINT seconds);
    // A command chosen in a menu the tray host drew: posted to the target window.
    void OnMenuCommand(UINT command);
    std::optional<std::size_t> DefaultPosition(const MenuResource& menu) const;
    void UpdateBackendMenu();
    HWND TargetWindow() const;

    std::unique_ptr<StatusIcon> m_backend;
    std::unique_ptr<DesktopNotifier> m_balloons; // made for the first balloon
    HWND m_notifyWindow;
    HWND m_targetWindow;
    UINT m_callbackMessage = 0;
    UINT m_id = 0;
    bool m_enabled = false;
    bool m_hidden = true;
    bool m_removed = true;
    bool m_reAddPending = false;
    UINT m_defaultItem = 0;
    bool m_defaultByPosition = true;
    unsigned m_embedCount = 0;
};

} // namespace telvara
