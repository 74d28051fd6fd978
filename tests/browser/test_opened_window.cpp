// Windows a page opens: the same navigation filter and error pages as every page host, no commands.
#include <webkit2/webkit2.h>

#include "platform/webview/WebViewHost.h"
#include "browser/logic/EventTraceLines.h"
#include "tests/browser/ViewFixture.h"

namespace telvara::testing {
namespace {

class OpenedWindowTest : public ViewTest {
protected:
    void TearDown() override
    {
        // The opened windows' receivers use the context, which goes with the test.
        while (WebKitWebView* view = OpenedView())
            gtk_widget_destroy(gtk_widget_get_toplevel(GTK_WIDGET(view)));
        RunFor(std::chrono::milliseconds(50));
        ViewTest::TearDown();
    }

    // The web view of the one top-level window the test did not make itself.
    WebKitWebView* OpenedView() const
    {
        WebKitWebView* found = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) {
            auto* window = GTK_WIDGET(item->data);
            if (std::find(windowsShown.begin(), windowsShown.end(), window) != windowsShown.end() ||
                !gtk_widget_get_visible(window))
                continue;
            if (GtkWidget* view = FindWebViewWidget(window))
                found = WEBKIT_WEB_VIEW(view);
        }
        g_list_free(windows);
        return found;
    }

    std::string OpenedAddress() const
    {
        WebKitWebView* view = OpenedView();
        const char* uri = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
        return uri != nullptr ? uri : "";
    }

    // Runs script in the opened window's page without waiting for it.
    void InOpened(const std::string& script)
    {
        webkit_web_view_evaluate_javascript(OpenedView(), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    }

    bool RefusedFromOpened(const std::string& address) const
    {
        return std::any_of(trace.begin(), trace.end(), [&](const std::string& line) {
            return line.find(": " + address + ": it came from a window a page opened") != std::string::npos;
        });
    }
};

TEST_F(OpenedWindowTest, AnOpenedWindowPassesTheFilterShowsItsErrorPageAndTakesNoCommand)
{
    server.Add("/home.html", "<html><head><title>Index</title></head><body>home</body></html>");
    server.Add("/pop.html", "<html><head><title>Index</title></head><body>pop</body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    const size_t readyBefore = ready.ready.size();
    Eval(*main, "window.open('" + server.Url("/pop.html") + "'); 1");
    ASSERT_TRUE(RunUntil(
        [&] { return OpenedAddress() == server.Url("/pop.html") && !webkit_web_view_is_loading(OpenedView()); }));

    // An https address off the trusted origins is cancelled there too.
    const std::string offOrigin = "https://127.0.0.1:" + std::to_string(RefusedPort()) + "/account.html";
    InOpened("location.href = '" + offOrigin + "'");
    ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + offOrigin); }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(OpenedAddress(), server.Url("/pop.html"));

    // A command of its page, a trusted one, is refused and logged.
    const std::string command = server.Url("/$SYS_BTN_MIN");
    InOpened("location.href = '$SYS_BTN_MIN'");
    ASSERT_TRUE(RunUntil([&] { return RefusedFromOpened(command); }));
    EXPECT_TRUE(commands.addresses.empty());
    EXPECT_EQ(OpenedAddress(), server.Url("/pop.html"));

    // A load that fails shows the local error page in that window, not the engine's, and leaves
    // the main page host alone.
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/page.html";
    InOpened("location.href = '" + unreachable + "'");
    ASSERT_TRUE(RunUntil([&] { return OpenedAddress().starts_with(install.PageUrl("404Error.html?C=")); }));
    EXPECT_FALSE(ErrorPageMessage(OpenedAddress()).empty());
    EXPECT_EQ(main->Browser().LocationUrl(), server.Url("/home.html"));
    // Its pages are never taken for the client's own pages.
    EXPECT_EQ(ready.ready.size(), readyBefore);
    EXPECT_TRUE(windows.errorTitles.empty());
}

// A link with a target opens its window through the engine, which loads the page into a view
// related to the opener: that view has the filter too.
TEST_F(OpenedWindowTest, AWindowALinkOpensHasTheFilterToo)
{
    server.Add("/home.html", "<html><head><title>Index</title></head><body>"
                             "<a id='go' target='_blank' href='/pop.html'>go</a></body></html>");
    server.Add("/pop.html", "<html><body>pop</body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    Eval(*main, "document.getElementById('go').click(); 1");
    ASSERT_TRUE(RunUntil(
        [&] { return OpenedAddress() == server.Url("/pop.html") && !webkit_web_view_is_loading(OpenedView()); }));
    const std::string offOrigin = "https://127.0.0.1:" + std::to_string(RefusedPort()) + "/x.html";
    trace.clear();
    InOpened("location.href = '" + offOrigin + "'");
    ASSERT_TRUE(RunUntil([&] { return Traced(kBeforeNavigateTrace + offOrigin); }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(OpenedAddress(), server.Url("/pop.html"));
    InOpened("location.href = '$SYS_BTN_MIN'");
    EXPECT_TRUE(RunUntil([&] { return RefusedFromOpened(server.Url("/$SYS_BTN_MIN")); }));
    EXPECT_TRUE(commands.addresses.empty());
}

TEST_F(OpenedWindowTest, ClosingTheOpenedWindowFromItsPageLeavesTheClientWorking)
{
    server.Add("/home.html", "<html><head><title>Index</title></head><body>home</body></html>");
    server.Add("/pop.html", "<html><body>pop</body></html>");
    ASSERT_TRUE(Open(*main, server.Url("/home.html")));
    Eval(*main, "window.open('" + server.Url("/pop.html") + "'); 1");
    ASSERT_TRUE(RunUntil([&] { return OpenedAddress() == server.Url("/pop.html"); }));
    InOpened("window.close()");
    ASSERT_TRUE(RunUntil([&] { return OpenedView() == nullptr; }));
    RunFor(std::chrono::milliseconds(200));
    // Another window opens as before.
    Eval(*main, "window.open('" + server.Url("/pop.html") + "'); 1");
    EXPECT_TRUE(RunUntil([&] { return OpenedAddress() == server.Url("/pop.html"); }));
}

} // namespace
} // namespace telvara::testing
