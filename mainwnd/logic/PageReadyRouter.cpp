// The main window's routing of a completed page: start-up page, waiting dialog pages, or the main page.
#include "mainwnd/logic/PageReadyRouter.h"

namespace telvara {

PageReadyRoute RoutePageReady(PageReadySteps& steps)
{
    if (!steps.StartupPageShown())
        steps.ShowStartupPage();
    if (steps.LoginPageWaiting()) {
        steps.OnLoginPageReady();
        return PageReadyRoute::LoginPage;
    }
    if (steps.RegisterPageWaiting()) {
        steps.OnRegisterPageReady();
        return PageReadyRoute::RegisterPage;
    }
    if (steps.TipsPageWaiting()) {
        steps.OnTipsPageReady();
        return PageReadyRoute::TipsPage;
    }
    steps.RunKnownPageStep();
    return PageReadyRoute::MainPage;
}

} // namespace telvara
