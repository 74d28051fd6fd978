// What the browser host and the page protocol ask of the main window and its dialogs' pages.
#pragma once

#include "browser/BrowserContext.h"
#include "browser/PageWindows.h"
#include "mainwnd/MainDialogs.h"
#include "mainwnd/logic/DialogPages.h"
#include "mainwnd/logic/MainWindowActions.h"
#include "platform/framework/CWnd.h"

namespace telvara {

// The browser host's PageWindows, and the dialogs' page hosts by page (DialogPages).
class AppWndPageWindows : public PageWindows, public DialogPages {
public:
    AppWndPageWindows(CWnd& window, BrowserContext& browsers, MainDialogs& dialogs, MainWindowActions& actions)
        : m_window(window), m_browsers(browsers), m_dialogs(dialogs), m_actions(actions)
    {
    }

    BrowserEventSink* DialogSink(PageId page) override;
    bool DialogHasWindow(PageId page) override;
    void ShowMainWindow() override;
    void EndStartupPage() override;
    // The login or registration dialog shows the error while it has a window (ShowErrorForTitle).
    void OnErrorTitle(const std::string& title) override;

private:
    CWnd& m_window;
    BrowserContext& m_browsers;
    MainDialogs& m_dialogs;
    MainWindowActions& m_actions;
};

} // namespace telvara
