// What the browser host asks of the main window's dialogs and of the main window (PageWindows).
#pragma once

#include "browser/PageWindows.h"
#include "mainwnd/MainDialogs.h"
#include "mainwnd/logic/MainWindowActions.h"
#include "platform/framework/CWnd.h"

namespace telvara {

class AppWndPageWindows : public PageWindows {
public:
    AppWndPageWindows(CWnd& window, MainDialogs& dialogs, MainWindowActions& actions)
        : m_window(window), m_dialogs(dialogs), m_actions(actions)
    {
    }

    BrowserEventSink* DialogSink(PageId page) override;
    bool DialogHasWindow(PageId page) override;
    void ShowMainWindow() override;
    void EndStartupPage() override;

private:
    CWnd& m_window;
    MainDialogs& m_dialogs;
    MainWindowActions& m_actions;
};

} // namespace telvara
