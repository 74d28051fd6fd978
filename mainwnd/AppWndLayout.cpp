// CAppWnd: the skin's layout, the window states, the colour themes and the more-functions menu.
#include "mainwnd/AppWnd.h"

#include "browser/ScriptBridge.h"
#include "mainwnd/logic/FrameLayout.h"
#include "platform/display/DisplayGeometry.h"
#include "platform/framework/MenuResources.h"
#include "platform/framework/PopupMenu.h"

namespace telvara {

namespace {

CWnd* FrameOf(CWnd& window)
{
    CWnd* frame = window.GetTopLevelParent();
    return frame != &window ? frame : nullptr;
}

} // namespace

std::optional<MonitorAreas> MonitorAreasOf(CWnd& window)
{
    const std::optional<MonitorGeometry> monitor = CurrentDisplayGeometry().MonitorOf(window.GetSafeHwnd());
    if (!monitor)
        return std::nullopt;
    const Rect& geometry = monitor->bounds;
    const Rect& work = monitor->workArea;
    // The arithmetic of the maximised place works in the monitor's own coordinates.
    MonitorAreas areas;
    areas.screenWidth = geometry.Width();
    areas.screenHeight = geometry.Height();
    areas.workArea = Rect{work.left - geometry.left, work.top - geometry.top, work.right - geometry.left,
                          work.bottom - geometry.top};
    areas.originX = geometry.left;
    areas.originY = geometry.top;
    return areas;
}

LRESULT CAppWnd::OnSize(WPARAM, LPARAM size)
{
    LayoutFrameSkin(GET_X_LPARAM(size), GET_Y_LPARAM(size));
    return 0;
}

void CAppWnd::LayoutFrameSkin(int cx, int cy)
{
    // The sprite window's back buffer follows its widget, which always covers the client area.
    gtk_widget_set_size_request(m_skin.Widget(), cx > 0 ? cx : 1, cy > 0 ? cy : 1);
    const FrameLayoutPlan plan = PlanFrameLayout(cx, cy, m_state.settings.winHaveCaption, m_maximized, m_skin.Sizes());
    if (plan.pageSizeArguments.empty())
        return;
    RequestPageSize();
    m_skin.Apply(plan.placements);
    if (plan.fitToWorkArea)
        FitFrameToWorkArea();
}

// The page learns its size once the resize is over: a script call waits for the page in a
// nested main loop, which must not run inside the toolkit's size allocation.
void CAppWnd::RequestPageSize()
{
    if (!m_pageSizePending && PostTask([this] { SendPageSize(); }))
        m_pageSizePending = true;
}

void CAppWnd::SendPageSize()
{
    m_pageSizePending = false;
    const RECT client = GetClientRect();
    if (client.right <= 0 || client.bottom <= 0)
        return;
    m_pages.CallScript(PageId::MainPage, "ChangePageSize",
                       {std::to_string(client.right), std::to_string(client.bottom)});
}

void CAppWnd::FitFrameToWorkArea()
{
    CWnd* frame = FrameOf(*this);
    const std::optional<MonitorAreas> areas = frame ? MonitorAreasOf(*frame) : std::nullopt;
    if (!areas)
        return;
    // Without a taskbar the work area is the whole monitor, which a window manager's own
    // maximising gives; without a window manager nothing would, so the frame takes it here.
    const Rect place = MaximizedFramePlace(areas->screenWidth, areas->screenHeight, areas->workArea)
                           .value_or(Rect{0, 0, areas->screenWidth, areas->screenHeight});
    frame->SetWindowPos(ZOrder::Unchanged, areas->originX + place.left, areas->originY + place.top, place.Width(),
                        place.Height(), SWP_NOZORDER);
}

void CAppWnd::ToggleZoomButtons()
{
    for (int index : {kMaximizeButton, kRestoreButton}) {
        if (m_skin.HasButton(index)) {
            ButtonSprite& button = m_skin.Button(index);
            button.SetVisible(!button.IsVisible());
        }
    }
}

void CAppWnd::MaximizeMain()
{
    if (m_maximized)
        return;
    ToggleZoomButtons();
    m_maximized = true;
    if (CWnd* frame = FrameOf(*this)) {
        m_placeBeforeMaximize = frame->GetWindowRect();
        frame->ShowWindow(SW_SHOWMAXIMIZED);
        FitFrameToWorkArea();
    }
}

void CAppWnd::RestoreMain()
{
    if (m_maximized)
        ToggleZoomButtons();
    m_maximized = false;
    CWnd* frame = FrameOf(*this);
    if (frame == nullptr)
        return;
    frame->ShowWindow(SW_RESTORE);
    if (m_placeBeforeMaximize) {
        const RECT place = *m_placeBeforeMaximize;
        m_placeBeforeMaximize.reset();
        frame->SetWindowPos(ZOrder::Unchanged, place.left, place.top, place.right - place.left,
                            place.bottom - place.top, SWP_NOZORDER);
    }
}

void CAppWnd::MinimizeMain()
{
    if (CWnd* frame = FrameOf(*this))
        frame->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
}

void CAppWnd::CycleColourTheme()
{
    const std::string theme = m_themes.Next();
    // The settings record keeps the choice; the application writes it back at exit.
    m_state.settings.defaultSkin = theme;
    m_skin.ReloadImages(theme);
    const RECT client = GetClientRect();
    if (m_state.settings.winHaveCaption && client.right > 0 && client.bottom > 0)
        m_skin.Apply(FrameSkinPlacements(client.right, client.bottom, m_skin.Sizes(), FrameParts::PiecesAndImages));
}

void CAppWnd::ShowMoreMenu()
{
    const std::optional<MenuResource> menu = LoadMenuResource(ID_MORE_MENU);
    if (!menu || !m_skin.HasButton(kMoreButton))
        return;
    const ButtonSprite& button = m_skin.Button(kMoreButton);
    const ClientPoint origin = MoreMenuOrigin(button.X(), button.Height());
    const POINT screen = ClientToScreen(POINT{origin.x, origin.y});
    TrackPopupMenu(MenuRequestFor(*menu, screen, GetSafeHwnd(), TPM_VERTICAL | TPM_RIGHTBUTTON));
}

void CAppWnd::ShowIndexPage()
{
    if (!m_state.settings.winHaveCaption)
        return;
    m_selectedButton = kHomeTabButton;
    m_skin.SetSelectedButton(kHomeTabButton);
    if (m_skin.HasButton(kHomeTabButton))
        m_skin.Button(kHomeTabButton).SetState(ButtonSprite::kPressed);
    ShowMainPage(m_browsers, "file://" + m_state.installFolder + "Z2Urav/html/index.html");
}

} // namespace telvara
