// TrayIcon: state, callback messages and the tray menu.
#include "platform/tray/TrayIcon.h"

#include <algorithm>

#include "platform/GObjectHolders.h"
#include "platform/framework/MenuResources.h"
#include "platform/tray/FallbackTrayArt.h"

namespace telvara {

namespace {

// The longest tooltip, balloon title and balloon text: fields of 128, 64 and 256 bytes with their
// terminating zero.
constexpr std::size_t kTooltipLimit = 127;
constexpr std::size_t kBalloonTitleLimit = 63;
constexpr std::size_t kBalloonTextLimit = 255;
// The edge of the drawn icon shown when the caller gives none.
constexpr int kFallbackIconSize = 22;

// The text cut like the fixed-size field it stands for, without splitting a character.
std::string CutToField(const std::string& text, std::size_t limit)
{
    std::string cut = text.size() > limit ? text.substr(0, limit) : text;
    while (!cut.empty() && !g_utf8_validate(cut.data(), static_cast<gssize>(cut.size()), nullptr)) {
        cut.pop_back();
    }
    return cut;
}

const char* BalloonIconName(UINT iconFlags)
{
    switch (iconFlags & NIIF_ICON_MASK) {
    case NIIF_INFO: return "dialog-information";
    case NIIF_WARNING: return "dialog-warning";
    case NIIF_ERROR: return "dialog-error";
    default: return "";
    }
}

} // namespace

TrayIcon::TrayIcon(std::unique_ptr<StatusIcon> backend)
    : m_backend(backend != nullptr ? std::move(backend) : MakeDefaultStatusIcon())
{
    m_backend->SetEventHandler([this](StatusIconEvent event) { OnBackendEvent(event); });
    m_backend->SetCommandHandler([this](UINT command) { OnMenuCommand(command); });
}

TrayIcon::~TrayIcon()
{
    m_backend->SetEventHandler({});
    m_backend->SetCommandHandler({});
    RemoveIcon();
}

bool TrayIcon::Create(const std::string& balloonTitle, CWnd* parent, UINT callbackMessage, const std::string& tooltip,
                      GdkPixbuf* icon, UINT id, bool hidden, const std::string& balloonText, UINT balloonIconFlags,
                      UINT balloonSeconds)
{
    // Every desktop here can hold tray icons; one without a tray host simply leaves the icon
    // waiting until a host appears.
    m_enabled = true;
    m_notifyWindow = parent != nullptr ? parent->GetSafeHwnd() : HWND{};
    m_callbackMessage = callbackMessage;
    m_id = id;
    m_hidden = hidden;
    const std::string tip = CutToField(tooltip, kTooltipLimit);
    if (hidden) {
        return true;
    }
    UpdateBackendMenu();
    GObjectPtr<GdkPixbuf> fallback(icon == nullptr ? CreateFallbackTrayPixbuf(kFallbackIconSize) : nullptr);
    const bool added = m_backend->Add(icon != nullptr ? icon : fallback.get(), tip);
    m_removed = m_hidden = !added;
    m_reAddPending = added;
    if (added && !balloonText.empty()) {
        ShowBalloon(balloonTitle, balloonText, balloonIconFlags, balloonSeconds);
    }
    return added;
}

void TrayIcon::ShowBalloon(const std::string& title, const std::string& text, UINT iconFlags, UINT seconds)
{
    DesktopNotice notice;
    notice.summary = CutToField(title, kBalloonTitleLimit);
    notice.body = CutToField(text, kBalloonTextLimit);
    if (notice.summary.empty()) {
        std::swap(notice.summary, notice.body);
    }
    notice.iconName = BalloonIconName(iconFlags);
    notice.isError = (iconFlags & NIIF_ICON_MASK) == NIIF_ERROR;
    // The expiry is a 32-bit count of milliseconds; a day is more than any balloon asks for.
    notice.expireMilliseconds = seconds == 0 ? -1 : static_cast<int>(std::min<UINT>(seconds, 24 * 60 * 60) * 1000);
    if (m_balloons == nullptr) {
        // No fallback: a balloon is a passing notice, and the notifier reports one it could not show.
        m_balloons = std::make_unique<DesktopNotifier>(DesktopNotifier::Fallback());
    }
    m_balloons->Notify(notice);
}

void TrayIcon::RemoveIcon()
{
    m_reAddPending = false;
    if (m_enabled && !m_removed && m_backend->Remove()) {
        m_hidden = m_removed = true;
    }
}

void TrayIcon::SetTargetWindow(CWnd* target)
{
    m_targetWindow = target != nullptr ? target->GetSafeHwnd() : HWND{};
}

void TrayIcon::SetDefaultItem(UINT item, bool byPosition)
{
    m_defaultItem = item;
    m_defaultByPosition = byPosition;
    if (m_enabled) {
        UpdateBackendMenu();
    }
}

std::optional<std::size_t> TrayIcon::DefaultPosition(const MenuResource& menu) const
{
    if (m_defaultByPosition) {
        return m_defaultItem;
    }
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        if (menu.items[i].id == m_defaultItem) {
            return i;
        }
    }
    return std::nullopt;
}

void TrayIcon::UpdateBackendMenu()
{
    // Hosts that draw the menu themselves get the same entries the client's menu shows.
    if (std::optional<MenuResource> menu = LoadMenuResource(m_id)) {
        m_backend->SetMenu(menu->items, DefaultPosition(*menu));
    }
}

void TrayIcon::OnMenuCommand(UINT command)
{
    const HWND target = TargetWindow();
    if (command != 0 && CWnd::FromHandle(target) != nullptr) {
        PostMessage(target, WM_COMMAND, command, 0);
    }
}

HWND TrayIcon::TargetWindow() const
{
    return m_targetWindow ? m_targetWindow : m_notifyWindow;
}

void TrayIcon::OnBackendEvent(StatusIconEvent event)
{
    LPARAM mouse = 0;
    switch (event) {
    case StatusIconEvent::RightButtonUp: mouse = WM_RBUTTONUP; break;
    case StatusIconEvent::LeftDoubleClick: mouse = WM_LBUTTONDBLCLK; break;
    case StatusIconEvent::Embedded:
        // A new tray host took the icon: the re-add the icon is pending for has happened.
        if (m_reAddPending && !m_hidden) {
            ++m_embedCount;
        }
        return;
    case StatusIconEvent::Unembedded: return;
    }
    if (m_notifyWindow) {
        PostMessage(m_notifyWindow, m_callbackMessage, m_id, mouse);
    } else {
        OnTrayNotification(m_id, mouse);
    }
}

LRESULT TrayIcon::OnTrayNotification(WPARAM wParam, LPARAM lParam)
{
    const HWND target = TargetWindow();
    if (wParam != m_id || CWnd::FromHandle(target) == nullptr) {
        return 0;
    }
    CWnd* notify = CWnd::FromHandle(m_notifyWindow);
    const UINT mouse = LOWORD(static_cast<std::uintptr_t>(lParam));
    if (mouse == WM_RBUTTONUP) {
        std::optional<MenuResource> menu = LoadMenuResource(m_id);
        if (!menu || menu->items.empty()) {
            return 0;
        }
        PopupMenuRequest request = MenuRequestFor(*menu, GetCursorPos(), target);
        request.defaultPosition = DefaultPosition(*menu);
        CustomizeMenu(request);
        // Bringing a hidden frame forward would show it; only a visible one is raised.
        if (notify != nullptr && notify->IsWindowVisible()) {
            notify->SetForegroundWindow();
        }
        TrackPopupMenu(request);
        if (m_notifyWindow) {
            PostMessage(m_notifyWindow, WM_NULL, 0, 0);
        }
    } else if (mouse == WM_LBUTTONDBLCLK) {
        if (notify != nullptr && notify->IsWindowVisible()) {
            notify->SetForegroundWindow();
        }
        std::optional<UINT> command;
        if (m_defaultByPosition) {
            if (std::optional<MenuResource> menu = LoadMenuResource(m_id)) {
                command = MenuItemIdAt(*menu, m_defaultItem);
            }
        } else {
            command = m_defaultItem;
        }
        if (command && *command != 0) {
            PostMessage(target, WM_COMMAND, *command, 0);
        }
    }
    return 1;
}

} // namespace telvara
