// TipsPopup: the notice window.
#include "dialogs/TipsPopup.h"

#include <algorithm>

#include "browser/PageHost.h"
#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/display/DisplayGeometry.h"
#include "platform/shell/WindowShell.h"
#include "platform/locale/Translation.h"

namespace telvara {

namespace {

// The work area of the primary monitor (the screen without panels).
Rect WorkArea()
{
    const std::optional<MonitorGeometry> monitor = CurrentDisplayGeometry().PrimaryMonitor();
    return monitor ? monitor->workArea : Rect{0, 0, kFallbackScreenWidth, kFallbackScreenHeight};
}

} // namespace

TipsPopup::TipsPopup(BrowserContext& context, CWnd* parent)
    : PageDialog(context,
                 PageDialogTraits{IDD_TIPS, kTipsBackground, DialogSizing::OnePixelLarger, BusyKeys::ToPage,
                                  HostUi::Default, false, false},
                 parent),
      m_owner(parent)
{
    m_title = Tr("Telvara 提示");
}

void TipsPopup::SetTipsSize(int width, int height)
{
    m_width = width;
    m_height = height;
    SetPage(PageUrl(), DialogPlacement{{0, 0}, {width, height}}, Rect{0, 0, width - 1, height - 1});
}

Rect TipsPopup::InitialGeometry() const
{
    const Rect area = WorkArea();
    return PlaceInCorner(area.left, area.top, area.Width(), area.Height(), m_width, m_height);
}

Rect TipsPopup::LoadingBrowserRect() const
{
    // The page loads unseen at its final size; the window is hidden until it is ready.
    return Rect{0, 0, std::max(0, m_width), std::max(0, m_height)};
}

TipsPopup::~TipsPopup()
{
    CancelRelease();
}

bool TipsPopup::Open(const std::string& url)
{
    // A window closed a moment ago and not yet let go serves this notice.
    CancelRelease();
    SetPage(url, Placement(), BrowserRectangle());
    if (!HasWindow())
        return Create(IDD_TIPS, m_owner);
    SetPageReady(false);
    if (Host() == nullptr)
        return false;
    Host()->SetPageUrl(url);
    const bool opened = OpenPage(Host()->Browser(), "", &Host()->Sink(), url);
    ConnectEvents();
    return opened;
}

void TipsPopup::Close()
{
    if (!HasWindow())
        return;
    ShowWindow(SW_HIDE);
    if (Host() != nullptr)
        Host()->Sink().ReleaseDocument();
    SetPageReady(true);
    // The close may come from the notice page's own event, whose browser is still on the stack.
    if (m_releaseSource == 0)
        m_releaseSource = g_idle_add(OnRelease, this);
}

gboolean TipsPopup::OnRelease(gpointer self)
{
    auto* tips = static_cast<TipsPopup*>(self);
    tips->m_releaseSource = 0;
    Guarded("tips window release failed", [&] {
        tips->DestroyWindow();
        tips->ReleaseBrowser();
    });
    return G_SOURCE_REMOVE;
}

void TipsPopup::CancelRelease()
{
    if (m_releaseSource != 0) {
        g_source_remove(m_releaseSource);
        m_releaseSource = 0;
    }
}

void TipsPopup::OnTipsPageReady()
{
    RevealPage();
    const Rect place = InitialGeometry();
    WindowShell& shell = CurrentWindowShell();
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
    switch (shell.CornerPlacementHere()) {
    case CornerPlacement::MovedByClient: break;
    case CornerPlacement::LayerSurface: {
        // The compositor keeps the window in the corner of the output's free area, flush with it
        // as the client keeps it with the work area on X11, and as large as the page.
        CornerPin pin;
        pin.width = place.Width();
        pin.height = place.Height();
        if (shell.PinToCorner(GTK_WINDOW(GetWidget()), pin))
            Report(ReportLevel::Trace, "tips: a layer surface in the bottom-right corner of the output\n");
        flags |= SWP_NOMOVE;
        break;
    }
    case CornerPlacement::LeftToCompositor: flags |= SWP_NOMOVE; break;
    }
    SetWindowPos(ZOrder::Top, place.left, place.top, place.Width(), place.Height(), flags);
    ShowWindow(SW_SHOWNOACTIVATE);
}

} // namespace telvara
