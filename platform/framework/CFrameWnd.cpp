// CFrameWnd: frame creation and the minimum tracking size.
#include "platform/framework/CFrameWnd.h"

namespace telvara {

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd()
{
    DestroyWindow();
}

bool CFrameWnd::LoadFrame(const std::string& title, std::uint32_t style, CWnd* parent)
{
    // WS_CHILD is dropped so the frame is always top-level, and the empty rect sets no default
    // size.
    if (!CreateTopLevel(title, style & ~WS_CHILD, RECT{}, parent)) {
        return false;
    }
    ApplyMinTrackSize();
    return true;
}

LRESULT CFrameWnd::OnCreate(WPARAM, LPARAM)
{
    // Returning -1 makes WM_CREATE fail, which destroys the window and fails LoadFrame.
    return OnCreateClient() ? 0 : -1;
}

void CFrameWnd::ApplyMinTrackSize()
{
    if (GetWidget() == nullptr) {
        return;
    }
    MINMAXINFO info{};
    SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // info starts zeroed, so hints are set only when a handler filled in a positive minimum.
    if (info.ptMinTrackSize.x > 0 || info.ptMinTrackSize.y > 0) {
        GdkGeometry hints{};
        hints.min_width = info.ptMinTrackSize.x;
        hints.min_height = info.ptMinTrackSize.y;
        gtk_window_set_geometry_hints(GTK_WINDOW(GetWidget()), nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
}

} // namespace telvara
