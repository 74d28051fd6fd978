// Failed navigations and error titles end on the client's local error pages.
#include <filesystem>

#include "browser/logic/ErrorText.h"
#include "browser/logic/LocalPage.h"
#include "browser/ScriptBridge.h"
#include "browser/logic/EventTraceLines.h"
#include "mainwnd/ErrorTitle.h"
#include "tests/browser/ViewFixture.h"

namespace telvara::testing {
namespace {

using ErrorPageTest = ViewTest;

// Waits until the location contains "/Z2Urav/html/<page>?C=" and the browser is idle. The leading
// "/html/" keeps "404Error.html" from matching inside ".../404SmallError.html?C=". The "?C=" part
// means a page shown without a query does not count.
bool ShowsErrorPage(PageHost& host, const std::string& page)
{
    return RunUntil([&] {
        std::string location = host.Browser().LocationUrl();
        return location.find("/Z2Urav/html/" + page + "?C=") != std::string::npos && !host.Browser().IsBusy();
    });
}

TEST_F(ErrorPageTest, FailedLoadsShowTheLocalErrorPageWithTheirMessage)
{
    server.Add("/home.html", "<html><head><title>Index</title></head><body></body></html>");
    // Status 500 and 503 answers still carry a body with "server page". The check at the end of
    // each case proves that body is not what ends up shown.
    server.Add("/broken.html", "<html><head><title>Index</title></head><body>server page</body></html>", 500);
    server.Add("/busy.html", "<html><head><title>Index</title></head><body>server page</body></html>", 503);
    // Both files are offered as downloads. When the top page navigates straight to one, the table
    // expects the http_406 text rather than a download.
    server.AddFile("/report.csv", "server page,1\n", "text/csv", "attachment; filename=\"report.csv\"");
    server.AddFile("/data.bin", "server page", "application/octet-stream");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    // Each case pairs an address with the message its error page must carry. Both a refused local
    // port and a host under .invalid expect the dnserror text.
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:" + std::to_string(RefusedPort()) + "/", ErrorTextForUrl("dnserror.htm")},
        {"http://nonexistent.invalid/", ErrorTextForUrl("dnserror.htm")},
        {server.Url("/no-such-page.html"), ErrorTextForUrl("http_404.htm")},
        {server.Url("/broken.html"), ErrorTextForUrl("http_500.htm")},
        {server.Url("/busy.html"), ErrorTextForUrl("servbusy.htm")},
        {"file://" + install.Folder() + "Z2Urav/html/missing.html", ErrorTextForUrl("http_404.htm")},
        // Failures the engine reports as refusals rather than network errors: ports it will not
        // connect to, a scheme it cannot show, and the host's own page answered with a file.
        {"http://127.0.0.1:9/", ErrorTextForUrl("navcancl.htm")},
        {"http://127.0.0.1:6000/index.html", ErrorTextForUrl("navcancl.htm")},
        {"foo:bar", ErrorTextForUrl("navcancl.htm")},
        {server.Url("/report.csv"), ErrorTextForUrl("http_406.htm")},
        {server.Url("/data.bin"), ErrorTextForUrl("http_406.htm")},
    };
    for (const auto& [address, message] : cases) {
        // Each case starts from home.html, loaded and idle, so the failure is measured from a
        // settled page. The trace is cleared next, so Traced sees only this case's lines.
        ASSERT_TRUE(main->Browser().Navigate(server.Url("/home.html")));
        ASSERT_TRUE(RunUntil(
            [&] { return main->Browser().LocationUrl() == server.Url("/home.html") && !main->Browser().IsBusy(); }));
        trace.clear();
        // The navigation result is not asserted; the case is judged by the page that ends up
        // shown.
        main->Browser().Navigate(address);
        ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html")) << address << " at " << main->Browser().LocationUrl();
        EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), message) << address;
        // The page shows the message as text.
        EXPECT_TRUE(RunUntil([&] { return Eval(*main, "document.getElementById('m').textContent") == message; }))
            << address;
        EXPECT_TRUE(Traced(kNavigateErrorTrace)) << address;
        // The server's own body text never reaches the shown document.
        EXPECT_EQ(Eval(*main, "document.body.textContent").find("server page"), std::string::npos);
    }
}

TEST_F(ErrorPageTest, AFailureInAnotherHostShowsTheErrorInTheMainPageHost)
{
    server.Add("/home.html", "<html><head><title>Index</title></head><body></body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    auto dialog = NewHost();
    // The page URL is set before Create, which loads it. The failure then appears in main, not in
    // the dialog host.
    dialog->SetPageUrl("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/login.html");
    dialog->Create(HostUi::Installed);
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), ErrorTextForUrl("dnserror.htm"));
    // The dialog is handed to the fixture's hosts, so it stays alive until teardown.
    hosts.push_back(std::move(dialog));
}

TEST_F(ErrorPageTest, ErrorTitleAtStartUpShowsTheErrorPageAndTheMainWindow)
{
    // Startup mode is set before Create, so the error title is met while the client is still
    // starting.
    SetStartingUp(true);
    server.Add("/home.html", "<html><head><title>该页找不到</title></head><body></body></html>");
    main->SetPageUrl(server.Url("/home.html"));
    main->Create(HostUi::Default);
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    // The expected message is taken from the page title itself.
    EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), ErrorTextForUrl("该页找不到"));
    EXPECT_EQ(windows.mainWindowShown, 1);
    EXPECT_EQ(windows.startupEnded, 1);
    EXPECT_FALSE(IsStartingUp());
    // The trace line is the start-up constant followed by the title and a newline.
    EXPECT_TRUE(Traced(kStartupErrorTitleTrace + std::string("该页找不到\n")));
}

TEST_F(ErrorPageTest, UnreachableServiceAtStartUpShowsTheErrorPageAndTheMainWindow)
{
    SetStartingUp(true);
    main->SetPageUrl("http://127.0.0.1:" + std::to_string(RefusedPort()) + "/index.html");
    main->Create(HostUi::Default);
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), ErrorTextForUrl("dnserror.htm"));
    // Here the shown window is waited for rather than read at once, unlike the error-title case.
    EXPECT_TRUE(RunUntil([&] { return windows.mainWindowShown == 1; }));
    EXPECT_EQ(windows.startupEnded, 1);
    EXPECT_FALSE(IsStartingUp());
}

TEST_F(ErrorPageTest, ARefusedPortAtStartUpShowsTheErrorPageAndTheMainWindow)
{
    SetStartingUp(true);
    main->SetPageUrl("http://127.0.0.1:9/index.html");
    main->Create(HostUi::Default);
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    // Port 9 gives the navcancl text at startup too, as in the table of failed loads.
    EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), ErrorTextForUrl("navcancl.htm"));
    EXPECT_TRUE(RunUntil([&] { return windows.mainWindowShown == 1; }));
    EXPECT_EQ(windows.startupEnded, 1);
}

// A flood of failing loads ends on one error page at most, and the host keeps answering.
TEST_F(ErrorPageTest, FailingFramesAndRedirectLoopsLeaveOneErrorPage)
{
    std::string frames;
    // Even i points at port 9 and odd i at the refused port: i=0 gives port 9 with path /0, and
    // i=1 gives the refused port with path /1. That makes fifty frames of each.
    for (int i = 0; i < 100; ++i)
        frames += "<iframe src='http://127.0.0.1:" + std::to_string(i % 2 == 0 ? 9 : RefusedPort()) + "/" +
                  std::to_string(i) + "'></iframe>";
    server.Add("/frames.html", "<html><head><title>Index</title></head><body>" + frames + "</body></html>");
    server.Add("/home.html", "<html><head><title>Index</title></head><body></body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    trace.clear();
    main->Browser().Navigate(server.Url("/frames.html"));
    ASSERT_TRUE(WaitForPage(*main, server.Url("/frames.html")));
    RunFor(std::chrono::milliseconds(1500));
    // Frames that fail are the page's own business: the page stays.
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/frames.html"));
    EXPECT_FALSE(Traced(kNavigateErrorTrace));
    // All 100 frames are still in the document after the wait.
    EXPECT_EQ(Eval(*main, "String(document.querySelectorAll('iframe').length)"), "100");

    // A script that keeps sending the page where nothing answers stops with the one error page.
    server.Add("/loop.html", "<html><head><title>Index</title></head><body><script>"
                             "for (let i = 0; i < 50; ++i) setTimeout(() => { location.href = "
                             "'http://127.0.0.1:" +
                                 std::to_string(RefusedPort()) + "/' + i; }, i * 5);</script></body></html>");
    trace.clear();
    main->Browser().Navigate(server.Url("/loop.html"));
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    RunFor(std::chrono::milliseconds(1500));
    // Failures that raced the first error page may each ask for it, but once it is there the
    // host rests on it: no load follows.
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    EXPECT_EQ(ErrorPageMessage(main->Browser().LocationUrl()), ErrorTextForUrl("dnserror.htm"));
    // The trace is cleared only now, so the following check covers the quiet second alone.
    trace.clear();
    RunFor(std::chrono::milliseconds(1000));
    EXPECT_FALSE(Traced(kLoadStartedTrace));
    EXPECT_EQ(Eval(*main, "'still ' + 'answering'"), "still answering");

    // A redirect loop is one failed load.
    server.AddRedirect("/a", "/b");
    server.AddRedirect("/b", "/a");
    // The host returns home first, so the trace cleared afterwards holds only the loop's lines.
    main->Browser().Navigate(server.Url("/home.html"));
    ASSERT_TRUE(WaitForPage(*main, server.Url("/home.html")));
    trace.clear();
    main->Browser().Navigate(server.Url("/a"));
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    RunFor(std::chrono::milliseconds(500));
    // Exactly one navigate-error line: the whole loop counts as a single failure.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), kNavigateErrorTrace), 1);
    EXPECT_EQ(Eval(*main, "'still ' + 'answering'"), "still answering");
}

TEST_F(ErrorPageTest, ErrorTitleLaterShowsInTheDialogThatHasAWindow)
{
    server.Add("/home.html", "<html><head><title>Index</title></head><body></body></html>");
    server.Add("/bad.html", "<html><head><title>Not Found</title></head><body></body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    auto login = NewHost();
    auto registration = NewHost();
    // The login and registration pages are routed to their own hosts' sinks, so an error title can
    // land in either.
    windows.sinks[PageId::LoginPage] = &login->Sink();
    windows.sinks[PageId::RegistrationPage] = &registration->Sink();
    struct Case {
        bool loginWindow;
        bool registrationWindow;
        PageHost* expectedHost;
        const char* page;
    };
    // With a login window the login host gets the small page. With only a registration window the
    // registration host gets it. With neither, main shows the full page.
    const Case cases[] = {
        {true, true, login.get(), "404SmallError.html"},
        {false, true, registration.get(), "404SmallError.html"},
        {false, false, main.get(), "404Error.html"},
    };
    // A separate host loads bad.html, whose title raises the error title. The checks then look at
    // the chosen host, not at this one.
    auto bad = NewHost();
    ASSERT_TRUE(Open(*bad, server.Url("/home.html")));
    for (const Case& c : cases) {
        // The window flags are set before the navigation, so they are in place when the title
        // arrives.
        windows.windows[PageId::LoginPage] = c.loginWindow;
        windows.windows[PageId::RegistrationPage] = c.registrationWindow;
        bad->Browser().Navigate(server.Url("/bad.html"));
        ASSERT_TRUE(ShowsErrorPage(*c.expectedHost, c.page)) << c.page;
        EXPECT_EQ(ErrorPageMessage(c.expectedHost->Browser().LocationUrl()), "not found");
        // Returning to about:blank, and waiting for it, makes the next loop's visit to bad.html a
        // fresh load. The wait's result is not asserted.
        bad->Browser().Navigate("about:blank");
        RunUntil([&] { return bad->Browser().LocationUrl() == "about:blank" && !bad->Browser().IsBusy(); });
    }
    // None of the cases shows the main window.
    EXPECT_EQ(windows.mainWindowShown, 0);
    hosts.push_back(std::move(bad));
    hosts.push_back(std::move(login));
    hosts.push_back(std::move(registration));
}

TEST_F(ErrorPageTest, AnErrorPageWhoseTitleReadsLikeAnErrorDoesNotReplaceItself)
{
    // The installed full error page is replaced by one whose title is text the client could take
    // for an error title.
    install.AddPage("404Error.html", "<html><head><title>错误</title></head><body></body></html>");
    // The page name is built for the full size with the message "x".
    ASSERT_TRUE(ShowLocalPage(ErrorPageName(ErrorPageSize::Full, "x"), main->Sink()));
    ASSERT_TRUE(ShowsErrorPage(*main, "404Error.html"));
    trace.clear();
    RunFor(std::chrono::milliseconds(300));
    EXPECT_FALSE(Traced(kLoadStartedTrace));
    // Once the page is shown, no load starts and no error title is recorded.
    EXPECT_TRUE(windows.errorTitles.empty()) << "the client's own pages raise no error title";
}

} // namespace
} // namespace telvara::testing

namespace telvara::testing {
namespace {

// The installation's own error pages show any message as text and run nothing from it.
TEST_F(ErrorPageTest, ShippedErrorPagesShowTheMessageAsText)
{
    const std::string shipped = std::string(TELVARA_SOURCE_DIR) + "/demo/";
    // The test runs only when the demo installation under the source folder has the error page.
    if (!std::filesystem::exists(shipped + "Z2Urav/html/404Error.html"))
        GTEST_SKIP() << "the demo installation has no error pages";
    // Local pages are taken from the demo folder from here on.
    context.installFolder = shipped;
    // The first message holds markup whose onerror would set the title to 'ran'. The second is
    // non-ASCII text.
    const std::string messages[] = {"http://x/<img src=x onerror=\"document.title='ran'\">",
                                    "无法显示该功能页(找不到服务器或发生 DNS 错误)"};
    for (const char* page : {"404Error.html", "404SmallError.html"}) {
        for (const std::string& message : messages) {
            ShowLocalPage(
                ErrorPageName(std::string(page) == "404Error.html" ? ErrorPageSize::Full : ErrorPageSize::Small,
                              message),
                main->Sink());
            ASSERT_TRUE(ShowsErrorPage(*main, page)) << page;
            EXPECT_TRUE(RunUntil([&] {
                // The message appears verbatim in the text, so its markup was shown as text.
                return Eval(*main, "document.body.textContent").find(message) != std::string::npos;
            })) << page
                << " " << message;
            // No image element exists, so the img tag in the message was never parsed.
            EXPECT_EQ(Eval(*main, "String(document.images.length)"), "0") << page;
            EXPECT_NE(Eval(*main, "document.title"), "ran") << page;
        }
    }
}

} // namespace
} // namespace telvara::testing
