// CMainFrame: creation, layout, tray icon, hot key, messages from other processes and exit.
#include "app/MainFrame.h"

#include "app/ClientApp.h"
#include "app/ReadyTrace.h"
#include "diag/Report.h"
#include "mainwnd/ProcessExit.h"
#include "mainwnd/logic/FrameLayout.h"
#include "mainwnd/logic/CopyDataText.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/PopupMenu.h"
#include "platform/hotkey/HotKey.h"
#include "platform/locale/Translation.h"

namespace telvara {

// Raw window messages go to handlers that take WPARAM and LPARAM; menu and tray command ids go to
// handlers that take no arguments.
BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_MESSAGE(WM_CREATE, OnCreate)
    ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
    ON_MESSAGE(WM_SIZE, OnSize)
    ON_MESSAGE(WM_CLOSE, OnClose)
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
    ON_MESSAGE(WM_HOTKEY, OnHotKey)
    ON_MESSAGE(WM_COPYDATA, OnCopyData)
    ON_MESSAGE(WM_TRAY_CALLBACK, OnTrayCallback)
    ON_COMMAND(ID_APP_EXIT, OnExitCommand)
    ON_COMMAND(ID_SHOW_MAIN_WINDOW, OnShowMainWindow)
    ON_COMMAND(ID_CHECK_FOR_UPDATE, OnCheckForUpdate)
END_MESSAGE_MAP()

CMainFrame::CMainFrame(ClientState& state) : m_state(state), m_appWnd(state), m_mainPage(m_appWnd.Browsers())
{
    // Hands the frame to the application window as its FrameServices. This is how the app window
    // reaches NavigateMainPage, ShowTrayIcon and PositionMainWindow. m_mainPage was built from
    // m_appWnd.Browsers(), which needs m_appWnd to be declared before it.
    m_appWnd.SetFrameServices(this);
    Report(ReportLevel::Debug, "start......\n");
}

// Stops the trim thread before the window is destroyed. The hot key is unregistered only while the
// flag says it is still held, because OnClose clears that flag.
CMainFrame::~CMainFrame()
{
    m_tray.RemoveIcon();
    if (m_hotKeyRegistered) {
        UnregisterHotKey(this, kHotKeyId);
    }
    m_trimThread.Stop();
    DestroyWindow();
}

bool CMainFrame::OnCreateClient()
{
    // The app window starts with an empty rectangle; OnSize later stretches it over the whole
    // client area.
    if (!m_appWnd.Create(this, 0, RECT{}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN)) {
        return false;
    }
    // The first OnSize gives the main page host its place.
    return m_mainPage.Create(&m_appWnd, ID_MAIN_BROWSER, RECT{6, 506, 188, 88});
}

// Returns -1, which aborts window creation, when the base creation fails. The hot key's result is
// kept so it is unregistered only after a successful registration. The loaded handler is set
// before the first Navigate so that the first finished load is not missed.
LRESULT CMainFrame::OnCreate(WPARAM wParam, LPARAM lParam)
{
    if (CFrameWnd::OnCreate(wParam, lParam) == -1) {
        return -1;
    }
    SetProp(kMenuXpProperty, 1);
    // Clears every style bit except those in kCaptionlessKeptStyles.
    ModifyStyle(~kCaptionlessKeptStyles, 0);
    m_hotKeyRegistered = RegisterHotKey(this, kHotKeyId, MOD_ALT, kHotKeyCode);
    m_mainPageLoaded = false;
    m_mainPage.SetLoadedHandler([this](const std::string& uri) { OnMainPageLoaded(uri); });
    m_mainPage.Navigate(m_state.links.homeLink);
    TraceStartPhase("main page requested");
    m_trimThread.Start();
    return 0;
}

// The ready handler is moved into a local and cleared before it is called. It therefore runs at
// most once, and it may install another handler without re-entering itself.
void CMainFrame::OnMainPageLoaded(const std::string& uri)
{
    // The view reports the blank page it starts with as well; only the main page counts.
    if (m_mainPageLoaded || uri.empty() || uri == "about:blank") {
        return;
    }
    m_mainPageLoaded = true;
    TraceMainPageReady();
    if (m_readyHandler) {
        std::function<void()> handler = std::move(m_readyHandler);
        m_readyHandler = nullptr;
        handler();
    }
}

// Without a CClientApp, the dynamic_cast gives null, and the window is only shown or hidden
// without being placed.
void CMainFrame::PositionMainWindow(bool show)
{
    if (CClientApp* app = ClientApp()) {
        app->PositionMainWindow(show);
    } else {
        ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
    }
}

bool CMainFrame::NavigateMainPage(const std::string& url)
{
    return m_mainPage.Navigate(url.empty() ? m_state.links.homeLink : url);
}

LRESULT CMainFrame::OnSetFocus(WPARAM, LPARAM)
{
    m_appWnd.SetFocus();
    return 0;
}

// With a caption, the page is the client area minus the side borders, the caption height at the
// top and the bottom border. Without one, the page fills the client area; for example, an 800×600
// client gives the page 0,0 to 800,600.
LRESULT CMainFrame::OnSize(WPARAM, LPARAM size)
{
    const int cx = GET_X_LPARAM(size);
    const int cy = GET_Y_LPARAM(size);
    CWnd& browser = m_mainPage.Window();
    const Rect page = m_state.settings.winHaveCaption
                          ? Rect{kSkinSideBorder, kSkinCaptionHeight, cx - kSkinSideBorder, cy - kSkinBottomBorder}
                          : Rect{0, 0, cx, cy};
    browser.SetWindowPos(ZOrder::Unchanged, page.left, page.top, page.Width(), page.Height(), SWP_NOZORDER);
    // The page always covers this part of the skin, which therefore keeps no pixels for it.
    m_appWnd.SkinView().SetCoveredArea(page);
    if (m_state.settings.winHaveRounded) {
        SetRoundedShape(kRoundedEllipse);
    }
    // The app window always covers the whole client area under the page, and the page is shown
    // again on every resize.
    m_appWnd.SetWindowPos(ZOrder::Unchanged, 0, 0, cx, cy, SWP_NOZORDER);
    browser.ShowWindow(SW_SHOWNORMAL);
    return 0;
}

// Order matters: the tray icon and the hot key go first, then the app window's actions shut down,
// and only then does the default handling destroy the window.
LRESULT CMainFrame::OnClose(WPARAM, LPARAM)
{
    RemoveTrayIcon();
    if (m_hotKeyRegistered) {
        UnregisterHotKey(this, kHotKeyId);
        m_hotKeyRegistered = false;
    }
    m_appWnd.Actions().Shutdown();
    // The default closing destroys the window, which ends the message loop.
    return CWnd::DefWindowProc(WM_CLOSE, 0, 0);
}

LRESULT CMainFrame::OnGetMinMaxInfo(WPARAM, LPARAM info)
{
    // A null pointer is ignored. The minimum is the configured size, which PositionMainWindow has
    // already shrunk to the size actually shown.
    if (info != 0) {
        auto* minMax = reinterpret_cast<MINMAXINFO*>(info);
        minMax->ptMinTrackSize = POINT{m_state.settings.winWidth, m_state.settings.winHeight};
    }
    return 0;
}

// The menu opens at the point the message carries. Without a menu resource, nothing happens.
LRESULT CMainFrame::OnContextMenu(WPARAM, LPARAM point)
{
    if (std::optional<MenuResource> menu = LoadMenuResource(ID_FRAME_MENU)) {
        const POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
        TrackPopupMenu(MenuRequestFor(*menu, at, GetSafeHwnd(), TPM_RIGHTBUTTON));
    }
    return 0;
}

// Alt+D only writes a debug line here.
LRESULT CMainFrame::OnHotKey(WPARAM, LPARAM)
{
    Report(ReportLevel::Debug, TraceText(kHotKeyTrace));
    return 0;
}

// Returns 1 when the data was shown and 0 for a null pointer. CopyDataText gets the raw pointer
// together with the byte count. SingleInstanceApp forwards a later start's CopyData bytes here
// with SendMessage.
LRESULT CMainFrame::OnCopyData(WPARAM, LPARAM data)
{
    if (data == 0) {
        return 0;
    }
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(data);
    MessageBox(this, CopyDataText(copy->lpData, copy->cbData), kCopyDataCaption, MB_OK);
    return 1;
}

// A double-click restores the main window. Every notification, the double-click included, is still
// passed to the tray icon for its own handling.
LRESULT CMainFrame::OnTrayCallback(WPARAM id, LPARAM mouse)
{
    if (LOWORD(static_cast<std::uintptr_t>(mouse)) == WM_LBUTTONDBLCLK) {
        OnShowMainWindow();
    }
    return m_tray.OnTrayNotification(id, mouse);
}

int CMainFrame::AddTrayIcon()
{
    // Maps the tray's boolean result to 0 for success or -1 for failure, which ShowTrayIcon
    // compares against 0.
    return m_tray.Create("", this, WM_TRAY_CALLBACK, Tr(kTrayTooltip), nullptr, ID_TRAY_MENU, false, "", 0, 10) ? 0
                                                                                                                : -1;
}

void CMainFrame::RemoveTrayIcon()
{
    m_tray.RemoveIcon();
}

// Ends through RequestProcessExit with status 0 rather than through WM_CLOSE. The hot key is
// therefore left for the destructor to release.
void CMainFrame::OnExitCommand()
{
    RemoveTrayIcon();
    m_appWnd.Actions().Shutdown();
    RequestProcessExit(0);
}

void CMainFrame::OnShowMainWindow()
{
    m_appWnd.Actions().RestoreMain();
    // After InitInstance, the main window is this frame; before that, AfxGetMainWnd may be null
    // and only RestoreMain runs.
    if (CWnd* main = AfxGetMainWnd()) {
        main->ShowWindow(SW_SHOW);
    }
}

void CMainFrame::OnCheckForUpdate()
{
    m_appWnd.Actions().CheckForUpdate(true);
}

// Returns true as soon as the app window handles the id; only otherwise does the frame's own map
// see it.
bool CMainFrame::OnCmdMsg(UINT id)
{
    // The application window sees every command first, so menu items the frame does not map
    // reach its handlers.
    if (m_appWnd.OnCmdMsg(id)) {
        return true;
    }
    return CFrameWnd::OnCmdMsg(id);
}

} // namespace telvara
