// The main window's routing of a completed page: start-up page, waiting dialog pages, or the main page.
#pragma once

#include "mainwnd/logic/PageId.h"

namespace telvara {

// What the router asks of the window and its dialogs. "Waiting" means the dialog has not yet
// run its page-ready step and its page now shows the expected title (the tips pop-up also
// needs a window).
class PageReadySteps {
public:
    virtual ~PageReadySteps() = default;
    virtual bool StartupPageShown() = 0;
    // Sets the shown flag and brings the start-up page's browser and skin window up.
    virtual void ShowStartupPage() = 0;
    virtual bool LoginPageWaiting() = 0;
    virtual void OnLoginPageReady() = 0;
    virtual bool RegistrationPageWaiting() = 0;
    virtual void OnRegisterPageReady() = 0;
    virtual bool TipsPageWaiting() = 0;
    virtual void OnTipsPageReady() = 0;
    virtual void RunKnownPageStep() = 0;
};

// Runs the first page's step that applies, in order, and says whose it was (LoginPage,
// RegistrationPage, TipsPage or MainPage). A start-up page not
// shown yet (its own page was slower than this one) is shown first; the page that completed still
// gets its step, or the main page's first known page would be lost and the start-up page would
// stay up until its time-out.
PageId RoutePageReady(PageReadySteps& steps);

} // namespace telvara
