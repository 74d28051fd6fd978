// AppWndPageReady: the router's questions answered by the dialogs, and the main page's step.
#include "mainwnd/AppWndPageReady.h"

#include "mainwnd/AppWnd.h"

namespace telvara {

void AppWndPageReady::OnDocumentReady(BrowserEventSink&)
{
    RoutePageReady(*this);
}

bool AppWndPageReady::StartupPageShown()
{
    return m_dialogs.startup.IsBrowserShown();
}

void AppWndPageReady::ShowStartupPage()
{
    m_dialogs.startup.ShowStartupBrowser();
}

bool AppWndPageReady::LoginPageWaiting()
{
    return m_dialogs.login.IsLoginPageReady();
}

void AppWndPageReady::OnLoginPageReady()
{
    m_dialogs.login.OnLoginPageReady();
}

bool AppWndPageReady::RegistrationPageWaiting()
{
    return m_dialogs.registration.IsRegisterPageReady();
}

void AppWndPageReady::OnRegisterPageReady()
{
    m_dialogs.registration.OnRegisterPageReady();
}

bool AppWndPageReady::TipsPageWaiting()
{
    return m_dialogs.tips.HasWindow() && m_dialogs.tips.IsTipsPageReady();
}

void AppWndPageReady::OnTipsPageReady()
{
    m_dialogs.tips.OnTipsPageReady();
}

void AppWndPageReady::RunKnownPageStep()
{
    // A page that arrives after the window was sized has not heard its size yet; telling it also
    // lets it know it runs inside the client, which draws the caption buttons itself.
    if (m_window.Protocol().RunKnownPageStep())
        m_window.RequestPageSize();
}

} // namespace telvara
