// A real web view: commands judged by who started them, from the Referer and the frames' reports.
#include "browser/logic/EventTraceLines.h"
#include "tests/browser/ViewFixture.h"

namespace telvara::testing {
namespace {

bool Handed(const FakeCommandHandler& commands, const std::string& address)
{
    return std::find(commands.addresses.begin(), commands.addresses.end(), address) != commands.addresses.end();
}

class FrameStarterTest : public ViewTest {
protected:
    // A trusted page holding a frame of another origin (ad) and its own inner frame.
    void OpenPageWithForeignFrame(const std::string& foreignScript)
    {
        other.Add("/ad.html", "<html><body>ad<script>" + foreignScript + "</script></body></html>");
        server.Add("/inner.html", "<html><body>inner</body></html>");
        server.Add("/home.html", "<html><head><title>Index</title></head><body>"
                                 "<iframe name='divIframe' src='/inner.html'></iframe>"
                                 "<iframe id='ad' onload='window.adLoaded = true' src='" +
                                     other.Url("/ad.html") + "'></iframe></body></html>");
        ASSERT_TRUE(Open(*main, server.Url("/home.html")));
        ASSERT_TRUE(RunUntil([&] { return Eval(*main, "String(window.adLoaded === true)") == "true"; }));
    }

    // Asks for address from the page's own script and waits until the client has decided about
    // it (resolved, it reads as seen).
    void FromPage(const std::string& address, std::string seen = "")
    {
        if (seen.empty())
            seen = address;
        Eval(*main, "location.href = '" + address + "'");
        ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + seen); })) << seen;
        RunFor(std::chrono::milliseconds(100));
    }

    PageServer other;
};

TEST_F(FrameStarterTest, ForeignFrameBlocksOnlyCommandsThatNameNoStarterAndOnlyWhileItLives)
{
    // The foreign frame pretends to leave: a page-made pagehide is no unload.
    ASSERT_NO_FATAL_FAILURE(
        OpenPageWithForeignFrame("dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));"));

    // The reports come from a world of their own: the page cannot post in their name.
    EXPECT_EQ(Eval(*main, "String(typeof ((window.webkit || {}).messageHandlers || {}).telvaraFrames)"), "undefined");

    // The page's own relative command carries its Referer and runs beside the foreign frame.
    ASSERT_NO_FATAL_FAILURE(FromPage("$SYS_BTN_MIN", server.Url("/$SYS_BTN_MIN")));
    EXPECT_EQ(commands.taken, std::vector<std::string>{server.Url("/$SYS_BTN_MIN")});
    // So does its inner frame's.
    Eval(*main, "frames['divIframe'].location.href = '$THIRD_BTN_LOGINCHECK_MAINFRAME'");
    ASSERT_TRUE(RunUntil([&] { return commands.taken.size() == 2; }));
    EXPECT_EQ(commands.taken[1], server.Url("/$THIRD_BTN_LOGINCHECK_MAINFRAME"));

    // "app:" has no Referer: while a foreign frame is live nobody can tell who sent it.
    ASSERT_NO_FATAL_FAILURE(FromPage("app:link1"));
    EXPECT_FALSE(Handed(commands, "app:link1"));

    // Once the frame has gone, the page's "app:" command runs again.
    Eval(*main, "document.getElementById('ad').remove()");
    EXPECT_TRUE(RunUntil([&] {
        Eval(*main, "location.href = 'app:link1'");
        RunFor(std::chrono::milliseconds(50));
        return Handed(commands, "app:link1");
    }));
}

TEST_F(FrameStarterTest, ForeignFrameCannotSendACommandToTheTrustedHostWithOrWithoutAReferer)
{
    const std::string command = server.Url("/$EXIT_BTN_OK");
    const std::string quiet = server.Url("/$SYS_BTN_CLOSE");
    ASSERT_NO_FATAL_FAILURE(OpenPageWithForeignFrame(
        "setTimeout(function () { location.href = '" + command +
        "'; }, 50);"
        "setTimeout(function () {"
        "  var meta = document.createElement('meta'); meta.name = 'referrer'; meta.content = 'no-referrer';"
        "  document.head.appendChild(meta); location.href = '" +
        quiet + "'; }, 300);"));
    ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + quiet); }));
    RunFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(commands.taken.empty());
    const auto refusedFor = [&](const std::string& address, const std::string& reason) {
        return std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
            return line.find(": " + address + ": " + reason) != std::string::npos;
        });
    };
    EXPECT_TRUE(refusedFor(command, "it was started by a document of an untrusted origin"));
    EXPECT_TRUE(refusedFor(quiet, "it names no starting document"));
}

TEST_F(FrameStarterTest, DataFrameCountsAsUnknownUntilTheTopDocumentChanges)
{
    server.Add("/home.html",
               "<html><head><title>Index</title></head><body>"
               "<iframe onload='window.loaded = true' src='data:text/html,hello'></iframe></body></html>");
    server.Add("/next.html", "<html><head><title>Index</title></head><body>next</body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    ASSERT_TRUE(RunUntil([&] { return Eval(*main, "String(window.loaded === true)") == "true"; }));
    ASSERT_NO_FATAL_FAILURE(FromPage("app:link1"));
    EXPECT_FALSE(Handed(commands, "app:link1"));

    Eval(*main, "location.href = '" + server.Url("/next.html") + "'");
    ASSERT_TRUE(WaitForPage(*main, server.Url("/next.html")));
    trace.clear();
    ASSERT_NO_FATAL_FAILURE(FromPage("app:link1"));
    EXPECT_TRUE(Handed(commands, "app:link1"));
}

bool RefusedBecause(const std::vector<std::string>& trace, const std::string& address, const std::string& reason)
{
    return std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
        return line.find(": " + address + ": " + reason) != std::string::npos;
    });
}

// A frame of another origin whose server answers its very first request with a redirect to a
// command address on the trusted host: the redirected request carries the trusted page as its
// Referer, yet the command came from the foreign server.
TEST_F(FrameStarterTest, AForeignServersRedirectToACommandRunsNoCommandWhileTheServicesOwnDoes)
{
    const std::string command = server.Url("/$LOGIN_OK_MF");
    other.AddRedirect("/ad.html", command);
    server.Add("/home.html", "<html><head><title>Index</title></head><body>"
                             "<iframe id='ad' src='" +
                                 other.Url("/ad.html") + "'></iframe></body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + command); }));
    RunFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(commands.taken.empty());
    EXPECT_TRUE(RefusedBecause(trace, command, "a server redirected to it a request that went to an untrusted origin"));

    // The same page's own request, redirected by the service to its command, runs it.
    server.AddRedirect("/go", server.Url("/$LOGIN_OK"));
    Eval(*main, "var f = document.createElement('iframe'); f.src = '/go'; document.body.appendChild(f); 1");
    ASSERT_TRUE(RunUntil([&] { return !commands.taken.empty(); }));
    EXPECT_EQ(commands.taken, std::vector<std::string>{server.Url("/$LOGIN_OK")});
    // And so does a redirect of the top page.
    server.AddRedirect("/top", server.Url("/$SYS_BTN_MIN"));
    Eval(*main, "location.href = '/top'");
    ASSERT_TRUE(RunUntil([&] { return commands.taken.size() == 2; }));
    EXPECT_EQ(commands.taken[1], server.Url("/$SYS_BTN_MIN"));
}

// A foreign server's redirect through the service's own hosts, and to "app:" addresses, is no
// better; the trusted hop in the middle does not wash the chain.
TEST_F(FrameStarterTest, AChainThatPassedAForeignServerCarriesNoCommand)
{
    const std::string command = server.Url("/$EXIT_BTN_OK");
    server.AddRedirect("/bounce", command);
    other.AddRedirect("/ad.html", server.Url("/bounce"));
    other.AddRedirect("/app.html", "app:link1");
    server.Add("/home.html", "<html><head><title>Index</title></head><body>"
                             "<iframe src='" +
                                 other.Url("/ad.html") + "'></iframe><iframe src='" + other.Url("/app.html") +
                                 "'></iframe></body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + command); }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(commands.addresses.empty());
    EXPECT_TRUE(RefusedBecause(trace, command, "a server redirected to it"));
}

// Endless redirects in a frame, or a hundred of them, end in no command and a page that answers.
TEST_F(FrameStarterTest, RedirectLoopsAndLongChainsInAFrameRunNoCommand)
{
    other.AddRedirect("/loop", other.Url("/loop"));
    constexpr int kHops = 100;
    for (int i = 0; i < kHops; ++i)
        server.AddRedirect("/hop" + std::to_string(i),
                           i + 1 < kHops ? server.Url("/hop" + std::to_string(i + 1)) : server.Url("/$SYS_BTN_CLOSE"));
    server.Add("/home.html", "<html><head><title>Index</title></head><body>"
                             "<iframe src='" +
                                 other.Url("/loop") + "'></iframe><iframe src='/hop0'></iframe></body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    // The engine follows a bounded number of redirects, then gives the frame up.
    ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + server.Url("/hop10")); }));
    RunFor(std::chrono::seconds(2));
    EXPECT_TRUE(commands.taken.empty());
    EXPECT_EQ(Eval(*main, "String(1 + 1)"), "2");
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html"));
}

// A main page redirected round in a loop shows one error page.
TEST_F(FrameStarterTest, ARedirectLoopOfTheTopPageShowsOneErrorPage)
{
    server.AddRedirect("/loop", server.Url("/loop"));
    server.Add("/home.html", "<html><head><title>Index</title></head><body>home</body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    Eval(*main, "location.href = '/loop'");
    ASSERT_TRUE(RunUntil([&] { return main->Browser().LocationUrl().starts_with(install.PageUrl("404Error.html")); }));
    RunFor(std::chrono::seconds(1));
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [&](const std::string& line) {
                                return line.starts_with(kBeforeNavigateTrace + install.PageUrl("404Error.html"));
                            }),
              1);
    EXPECT_TRUE(commands.taken.empty());
    EXPECT_EQ(Eval(*main, "String(1 + 1)"), "2");
}

// The origin is the one the engine goes to: an escaped "/" in the user part ends no host.
TEST_F(FrameStarterTest, AnAddressIsJudgedByTheHostTheEngineGoesTo)
{
    server.Add("/home.html", "<html><head><title>Index</title></head><body>home</body></html>");
    other.Add("/$SYS_BTN_CLOSE", "<html><body>elsewhere</body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    const std::string lookAlike = "http://127.0.0.1:" + std::to_string(server.Port()) +
                                  "%2F@localhost:" + std::to_string(other.Port()) + "/$SYS_BTN_CLOSE";
    Eval(*main, "location.href = '" + lookAlike + "'");
    ASSERT_TRUE(RunUntil([&] {
        return std::any_of(trace.begin(), trace.end(), [](const std::string& line) {
            return line.starts_with("refused command from ") &&
                   line.ends_with(": the address is on an untrusted origin");
        });
    }));
    RunFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(commands.taken.empty());
}

} // namespace
} // namespace telvara::testing
