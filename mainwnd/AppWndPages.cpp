// CAppWnd and the pages: page-ready routing and the dialogs the browser host sees.
#include "mainwnd/AppWnd.h"

namespace telvara {

void CAppWnd::OnDocumentReady(BrowserEventSink&)
{
    RoutePageReady(*this);
}

BrowserEventSink* CAppWnd::DialogSink(PageId page)
{
    switch (page) {
    case PageId::LoginPage: return m_login.Sink();
    case PageId::RegisterPage: return m_register.Sink();
    case PageId::TipsPage: return m_tips.Sink();
    case PageId::StartupPage: return m_splash.Sink();
    // The main page is no dialog's; its host is the context's main page host.
    case PageId::MainPage:
    case PageId::InnerFrame: return nullptr;
    }
    return nullptr;
}

bool CAppWnd::DialogHasWindow(PageId page)
{
    switch (page) {
    case PageId::LoginPage: return m_login.HasWindow();
    case PageId::RegisterPage: return m_register.HasWindow();
    case PageId::TipsPage: return m_tips.HasWindow();
    case PageId::StartupPage: return m_splash.HasWindow();
    case PageId::MainPage:
    case PageId::InnerFrame: return false;
    }
    return false;
}

void CAppWnd::ShowMainWindow()
{
    PositionMainWindow(true);
    Invalidate();
}

void CAppWnd::EndStartupPage()
{
    if (m_splash.HasWindow())
        m_splash.OnCancel();
}

bool CAppWnd::StartupPageShown()
{
    return m_splash.IsBrowserShown();
}

void CAppWnd::ShowStartupPage()
{
    m_splash.ShowStartupBrowser();
}

bool CAppWnd::LoginPageWaiting()
{
    return m_login.IsLoginPageReady();
}

void CAppWnd::OnLoginPageReady()
{
    m_login.OnLoginPageReady();
}

bool CAppWnd::RegisterPageWaiting()
{
    return m_register.IsRegisterPageReady();
}

void CAppWnd::OnRegisterPageReady()
{
    m_register.OnRegisterPageReady();
}

bool CAppWnd::TipsPageWaiting()
{
    return m_tips.HasWindow() && m_tips.IsTipsPageReady();
}

void CAppWnd::OnTipsPageReady()
{
    m_tips.OnTipsPageReady();
}

void CAppWnd::RunKnownPageStep()
{
    // A page that arrives after the window was sized has not heard its size yet; telling it also
    // lets it know it runs inside the client, which draws the caption buttons itself.
    if (m_protocol.RunKnownPageStep())
        RequestPageSize();
}

} // namespace telvara
