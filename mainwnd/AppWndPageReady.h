// The main window's answer to a completed page: the page-ready step of the page's window.
#pragma once

#include "browser/PageReadyHandler.h"
#include "mainwnd/MainDialogs.h"
#include "mainwnd/logic/PageReadyRouter.h"

namespace telvara {

class CAppWnd;

// Routes every completed top-level document through RoutePageReady, answering the router's
// questions from the dialogs and running the main page's known-page step in the window.
class AppWndPageReady : public PageReadyHandler, private PageReadySteps {
public:
    AppWndPageReady(CAppWnd& window, MainDialogs& dialogs) : m_window(window), m_dialogs(dialogs) {}

    void OnDocumentReady(BrowserEventSink& sink) override;

private:
    bool StartupPageShown() override;
    void ShowStartupPage() override;
    bool LoginPageWaiting() override;
    void OnLoginPageReady() override;
    bool RegistrationPageWaiting() override;
    void OnRegisterPageReady() override;
    bool TipsPageWaiting() override;
    void OnTipsPageReady() override;
    void RunKnownPageStep() override;

    CAppWnd& m_window;
    MainDialogs& m_dialogs;
};

} // namespace telvara
