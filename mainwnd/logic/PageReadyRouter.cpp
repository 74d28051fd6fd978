// The main window's routing of a completed page: start-up page, waiting dialog pages, or the main page.
#include "mainwnd/logic/PageReadyRouter.h"

namespace telvara {

PageId RoutePageReady(PageReadySteps& steps)
{
    if (!steps.StartupPageShown())
        steps.ShowStartupPage();
    if (steps.LoginPageWaiting()) {
        steps.OnLoginPageReady();
        return PageId::LoginPage;
    }
    if (steps.RegistrationPageWaiting()) {
        steps.OnRegisterPageReady();
        return PageId::RegistrationPage;
    }
    if (steps.TipsPageWaiting()) {
        steps.OnTipsPageReady();
        return PageId::TipsPage;
    }
    steps.RunKnownPageStep();
    return PageId::MainPage;
}

} // namespace telvara
