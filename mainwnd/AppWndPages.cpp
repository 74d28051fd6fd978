// CAppWnd and the pages: page-ready routing and the dialogs the browser host sees.
#include "mainwnd/AppWnd.h"

namespace telvara {

void CAppWnd::OnDocumentReady(BrowserEventSink&)
{
    RoutePageReady(*this);
}

BrowserEventSink* CAppWnd::DialogSink(DialogPage page)
{
    switch (page) {
    case DialogPage::Login: return m_login.Sink();
    case DialogPage::Register: return m_register.Sink();
    case DialogPage::Tips: return m_tips.Sink();
    case DialogPage::Startup: return m_splash.Sink();
    }
    return nullptr;
}

bool CAppWnd::DialogHasWindow(DialogPage page)
{
    switch (page) {
    case DialogPage::Login: return m_login.HasWindow();
    case DialogPage::Register: return m_register.HasWindow();
    case DialogPage::Tips: return m_tips.HasWindow();
    case DialogPage::Startup: return m_splash.HasWindow();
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
