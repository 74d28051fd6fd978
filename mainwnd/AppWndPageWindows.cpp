// AppWndPageWindows: each page's dialog for the browser host, and the main window's error path.
#include "mainwnd/AppWndPageWindows.h"

#include "mainwnd/ErrorTitle.h"

namespace telvara {

BrowserEventSink* AppWndPageWindows::DialogSink(PageId page)
{
    return m_dialogs.Sink(page);
}

bool AppWndPageWindows::DialogHasWindow(PageId page)
{
    return m_dialogs.HasWindow(page);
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
