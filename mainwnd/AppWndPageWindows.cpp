// AppWndPageWindows: each page's dialog for the browser host, and the main window's error path.
#include "mainwnd/AppWndPageWindows.h"

#include "mainwnd/ErrorTitle.h"

namespace telvara {

BrowserEventSink* AppWndPageWindows::DialogSink(PageId page)
{
    switch (page) {
    case PageId::LoginPage: return m_dialogs.login.Sink();
    case PageId::RegisterPage: return m_dialogs.registration.Sink();
    case PageId::TipsPage: return m_dialogs.tips.Sink();
    case PageId::StartupPage: return m_dialogs.startup.Sink();
    // The main page is no dialog's; its host is the context's main page host.
    case PageId::MainPage:
    case PageId::InnerFrame: return nullptr;
    }
    return nullptr;
}

bool AppWndPageWindows::DialogHasWindow(PageId page)
{
    switch (page) {
    case PageId::LoginPage: return m_dialogs.login.HasWindow();
    case PageId::RegisterPage: return m_dialogs.registration.HasWindow();
    case PageId::TipsPage: return m_dialogs.tips.HasWindow();
    case PageId::StartupPage: return m_dialogs.startup.HasWindow();
    case PageId::MainPage:
    case PageId::InnerFrame: return false;
    }
    return false;
}

void AppWndPageWindows::ShowMainWindow()
{
    m_actions.PositionMainWindow(true);
    m_window.Invalidate();
}

void AppWndPageWindows::OnErrorTitle(const std::string& title)
{
    ShowErrorForTitle(m_browsers, *this, title);
}

void AppWndPageWindows::EndStartupPage()
{
    if (m_dialogs.startup.HasWindow())
        m_dialogs.startup.OnCancel();
}

} // namespace telvara
