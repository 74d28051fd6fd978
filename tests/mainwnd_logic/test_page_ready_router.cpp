// The order in which a completed page is routed.
#include "mainwnd/logic/PageReadyRouter.h"

#include <gmock/gmock.h>

namespace telvara {
namespace {

using ::testing::ElementsAre;

// Records each step it runs. Every ready handler clears its own waiting flag, and ShowStartupPage
// sets the shown flag. Routing again therefore moves on to the next choice in the order.
class RecordingSteps : public PageReadySteps {
public:
    bool StartupPageShown() override { return startupShown; }
    void ShowStartupPage() override
    {
        startupShown = true;
        ran.push_back("ShowStartupPage");
    }
    bool LoginPageWaiting() override { return loginWaiting; }
    void OnLoginPageReady() override
    {
        loginWaiting = false;
        ran.push_back("OnLoginPageReady");
    }
    bool RegistrationPageWaiting() override { return registrationWaiting; }
    void OnRegisterPageReady() override
    {
        registrationWaiting = false;
        ran.push_back("OnRegisterPageReady");
    }
    bool TipsPageWaiting() override { return tipsWaiting; }
    void OnTipsPageReady() override
    {
        tipsWaiting = false;
        ran.push_back("OnTipsPageReady");
    }
    void RunKnownPageStep() override { ran.push_back("RunKnownPageStep"); }

    bool startupShown = false;
    bool loginWaiting = false;
    bool registrationWaiting = false;
    bool tipsWaiting = false;
    std::vector<std::string> ran;
};

// With the start-up page shown and all three dialogs waiting, five events route to login,
// registration and tips, then to the main page for every later event, one step per event.
TEST(PageReadyRouter, OnePageStepPerEventInItsOrder)
{
    RecordingSteps steps;
    steps.startupShown = true;
    steps.loginWaiting = steps.registrationWaiting = steps.tipsWaiting = true;
    std::vector<PageId> routes;
    for (int i = 0; i < 5; ++i)
        routes.push_back(RoutePageReady(steps));
    EXPECT_THAT(routes, ElementsAre(PageId::LoginPage, PageId::RegistrationPage, PageId::TipsPage, PageId::MainPage,
                                    PageId::MainPage));
    EXPECT_THAT(steps.ran, ElementsAre("OnLoginPageReady", "OnRegisterPageReady", "OnTipsPageReady", "RunKnownPageStep",
                                       "RunKnownPageStep"));
}

// The start-up page shows itself when its own page has loaded; a page of another host that
// completes first shows it too, and that page still gets its own step.
TEST(PageReadyRouter, AStartupPageNotShownYetIsShownAndThePageStillGetsItsStep)
{
    struct Case {
        bool loginWaiting;
        PageId route;
        const char* step;
    };
    // In the two cases, no dialog waiting routes to the main page's known-page step, and a waiting
    // login routes to its own step; either way ShowStartupPage runs first.
    for (const Case& c :
         {Case{false, PageId::MainPage, "RunKnownPageStep"}, Case{true, PageId::LoginPage, "OnLoginPageReady"}}) {
        SCOPED_TRACE(c.step);
        RecordingSteps steps;
        steps.loginWaiting = c.loginWaiting;
        EXPECT_EQ(RoutePageReady(steps), c.route);
        EXPECT_THAT(steps.ran, ElementsAre("ShowStartupPage", c.step));
        steps.ran.clear();
        // The second event finds the start-up page shown and the login flag cleared, so only the
        // known-page step runs.
        RoutePageReady(steps);
        EXPECT_THAT(steps.ran, ElementsAre("RunKnownPageStep")) << "the start-up page is shown once";
    }
}

// Only the tips page waits: the first event serves it, and once it is cleared the next event falls
// through to the main page.
TEST(PageReadyRouter, NothingWaitingGoesToTheMainPage)
{
    RecordingSteps steps;
    steps.startupShown = true;
    steps.tipsWaiting = true;
    EXPECT_EQ(RoutePageReady(steps), PageId::TipsPage);
    EXPECT_EQ(RoutePageReady(steps), PageId::MainPage);
    EXPECT_THAT(steps.ran, ElementsAre("OnTipsPageReady", "RunKnownPageStep"));
}

} // namespace
} // namespace telvara
