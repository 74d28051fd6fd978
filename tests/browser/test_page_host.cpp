// A real web view on served and local pages: events, the navigation filter and page readiness.
#include <stdexcept>

#include "browser/ScriptBridge.h"
#include "mainwnd/AppWndPageBridge.h"
#include "platform/webview/AddressText.h"
#include "browser/logic/EventTraceLines.h"
#include "tests/browser/ViewFixture.h"

namespace telvara::testing {
namespace {

std::string LinkPage(const std::string& href, const std::string& extra = "")
{
    return "<html><head><title>Index</title><meta charset='utf-8'></head><body>"
           "<a id='go' href='" +
           href + "'>go</a>" + extra + "</body></html>";
}

using PageHostTest = ViewTest;

TEST_F(PageHostTest, CommandCancelsTheNavigationAndReachesTheHandlerOnce)
{
    server.Add("/home.html", LinkPage("$LOGIN_OK", "<input type='hidden' name='hidUserName' value='张三'>"));
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    std::string readInside;
    commands.onCommand = [&](const std::string&) {
        readInside = AppWndPageBridge(context, windows).ReadPageField(PageId::MainPage, "hidUserName").value;
    };
    size_t readyBefore = ready.ready.size();

    Eval(*main, "document.getElementById('go').click()");
    ASSERT_TRUE(RunUntil([&] { return !commands.taken.empty(); }));
    RunFor(std::chrono::milliseconds(300));

    ASSERT_EQ(commands.taken.size(), 1u);
    EXPECT_EQ(commands.taken[0], server.Url("/$LOGIN_OK"));
    // The handler could read the page's fields while the navigation was being decided.
    EXPECT_EQ(readInside, "张三");
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html"));
    EXPECT_EQ(ready.ready.size(), readyBefore);
}

// The web view's signals pass the framework's callback guard: a receiver that throws inside the
// engine's decision is reported with its reason, the navigation goes ahead as with no answer, and
// the view goes on deciding the next one.
TEST_F(PageHostTest, AReceiverThatFailsInADecisionIsReportedAndTheViewGoesOn)
{
    server.Add("/home.html", LinkPage("$LOGIN_OK"));
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    commands.onCommand = [](const std::string&) { throw std::runtime_error("the handler broke"); };
    ::testing::internal::CaptureStderr();
    Eval(*main, "document.getElementById('go').click()");
    const bool reached = RunUntil([&] { return !commands.taken.empty(); });
    RunFor(std::chrono::milliseconds(300));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached);
    EXPECT_NE(said.find("telvara: browser event BeforeNavigate2: the receiver failed: the handler broke\n"),
              std::string::npos)
        << said;

    commands.onCommand = nullptr;
    main->Browser().Navigate(server.Url("/home.html"));
    ASSERT_TRUE(WaitForPage(*main, server.Url("/home.html")));
    Eval(*main, "document.getElementById('go').click()");
    ASSERT_TRUE(RunUntil([&] { return commands.taken.size() == 2; }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html")) << "a command that is taken cancels again";
}

TEST_F(PageHostTest, HttpsAndMeAddressesAreCancelledWithoutReachingTheHandler)
{
    server.Add("/home.html", LinkPage("#"));
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    const std::string cases[] = {"https://127.0.0.1:" + std::to_string(RefusedPort()) + "/$LOGIN_OK",
                                 server.Url("/me/account.html")};
    for (const std::string& address : cases) {
        commands.taken.clear();
        Eval(*main, "location.href = '" + address + "'");
        ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + address); })) << address;
        RunFor(std::chrono::milliseconds(200));
        EXPECT_TRUE(commands.taken.empty()) << address;
        EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html")) << address;
    }
}

TEST_F(PageHostTest, DownloadHostOpensOutsideTheClientAtMostOnceEveryTwoSeconds)
{
    std::chrono::steady_clock::time_point now{};
    context.outsideLaunches = LaunchPacing([&] { return now; });
    server.Add("/home.html", LinkPage("#"));
    server.Add("/news.html", LinkPage("#"));
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    const struct {
        std::string address;
        std::chrono::milliseconds later;
        bool launched;
    } cases[] = {
        {"http://download.telvara.localhost/setup%20v2.exe?for=%E4%B8%AD", std::chrono::milliseconds(0), true},
        // The page again at once: the user's browser is not started again.
        {"https://download.telvara.localhost/setup.exe", std::chrono::milliseconds(100), false},
        {"https://download.telvara.localhost/setup.exe", std::chrono::milliseconds(2000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        launched.clear();
        trace.clear();
        now += c.later;
        Eval(*main, "location.href = '" + c.address + "'");
        ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + DecodeAddress(c.address)); }));
        RunFor(std::chrono::milliseconds(100));
        // One argument: the address exactly as the page gave it.
        EXPECT_EQ(launched, c.launched ? std::vector<std::string>{c.address} : std::vector<std::string>{});
        EXPECT_TRUE(commands.taken.empty());
        EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html"));
    }
    // The download host named anywhere but in the host is an ordinary address.
    now += std::chrono::seconds(10);
    launched.clear();
    const std::string mention = server.Url("/news.html?from=download.telvara.localhost");
    Eval(*main, "location.href = '" + mention + "'");
    EXPECT_TRUE(WaitForPage(*main, mention));
    EXPECT_TRUE(launched.empty());
}

TEST_F(PageHostTest, CommandFromAnUntrustedOriginIsRefused)
{
    PageServer other;
    other.Add("/page.html", LinkPage("$SYS_BTN_CLOSE"));
    ASSERT_TRUE(Open(*main, other.Url("/page.html")));
    Eval(*main, "document.getElementById('go').click()");
    ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + other.Url("/$SYS_BTN_CLOSE")); }));
    RunFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(commands.taken.empty());
    EXPECT_EQ(main->Browser().LocationUrl(), other.Url("/page.html"));
    // Ordinary links of the same page still work.
    Eval(*main, "location.href = '" + other.Url("/page.html?next") + "'");
    EXPECT_TRUE(RunUntil([&] { return main->Browser().LocationUrl() == other.Url("/page.html?next"); }));
}

TEST_F(PageHostTest, CommandFromALocalPageOfTheInstallationIsAccepted)
{
    install.AddPage("local.html", LinkPage("$SYS_BTN_MIN"));
    ASSERT_TRUE(Open(*main, install.PageUrl("local.html")));
    Eval(*main, "document.getElementById('go').click()");
    ASSERT_TRUE(RunUntil([&] { return !commands.taken.empty(); }));
    EXPECT_NE(commands.taken[0].find("$SYS_BTN_MIN"), std::string::npos);
    // Local pages are not announced as ready.
    EXPECT_TRUE(ready.ready.empty());
}

TEST_F(PageHostTest, ScriptOpenedWindowGoesThroughTheFilter)
{
    server.Add("/home.html", LinkPage("#"));
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    Eval(*main, "window.open('$SYS_BTN_HELP')");
    ASSERT_TRUE(RunUntil([&] { return !commands.taken.empty(); }));
    EXPECT_EQ(commands.taken[0], server.Url("/$SYS_BTN_HELP"));
}

TEST_F(PageHostTest, OpeningAPageAnnouncesOnlyThePageAsReady)
{
    server.Add("/home.html", LinkPage("#"));
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    RunFor(std::chrono::milliseconds(200));
    // The blank page opened first is not a completed document of its own.
    ASSERT_EQ(ready.ready.size(), 1u);
    EXPECT_EQ(ready.ready[0], &main->Sink());
    EXPECT_EQ(ready.locations[0], server.Url("/home.html"));
}

TEST_F(PageHostTest, FailingSubFramesDoNotCompleteThePage)
{
    std::string frames = "<iframe src='http://127.0.0.1:" + std::to_string(RefusedPort()) +
                         "/x.html'></iframe>"
                         "<iframe src='/missing.html'></iframe><iframe src='/ok.html'></iframe>";
    server.Add("/home.html", LinkPage("#", frames));
    server.Add("/ok.html", "<html><body>ok</body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    RunFor(std::chrono::milliseconds(800));
    EXPECT_EQ(ready.ready.size(), 1u);
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html"));
    EXPECT_FALSE(Traced(kNavigateErrorTrace));
}

// Hosts share one web process by relating each new view to a live one. A host whose window took
// its view down (the host itself still alive) is no view to relate to: hosts made after it, and
// after every other host has gone, still load their pages and answer scripts.
TEST_F(PageHostTest, NewHostsWorkAfterOthersViewsWereTakenDown)
{
    server.Add("/page.html", "<html><head><title>page</title></head><body>page</body></html>");
    auto taken = NewHost();
    ASSERT_TRUE(Open(*taken, server.Url("/page.html")));
    GtkWidget* takenWindow = windowsShown.back();
    windowsShown.pop_back();
    gtk_widget_destroy(takenWindow);

    auto next = NewHost();
    ASSERT_TRUE(Open(*next, server.Url("/page.html")));
    EXPECT_EQ(next->Browser().Evaluate("document.body.textContent").value, "page");

    taken.reset();
    next.reset();
    main.reset();
    context.mainPageSink = nullptr;
    auto alone = NewHost();
    ASSERT_TRUE(Open(*alone, server.Url("/page.html")));
    EXPECT_EQ(alone->Browser().Evaluate("document.title").value, "page");
}

TEST_F(PageHostTest, WaitingBoxCoversThePageUntilItIsShown)
{
    server.Add("/home.html", LinkPage("#"));
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    EXPECT_TRUE(main->Browser().IsOverlayShown());
    EXPECT_FALSE(main->IsPageReady());
    main->ShowPage();
    EXPECT_FALSE(main->Browser().IsOverlayShown());
    EXPECT_TRUE(main->IsPageReady());
    GtkWidget* window = gtk_widget_get_toplevel(main->Widget());
    EXPECT_EQ(FindWebViewWidget(window), main->Browser().WebViewWidget());
    EXPECT_EQ(FindWebViewWidget(nullptr), nullptr);
}

} // namespace
} // namespace telvara::testing
