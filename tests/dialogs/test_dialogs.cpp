// The login, registration, start-up and tips dialogs on real pages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "browser/BrowserContext.h"
#include "browser/logic/ErrorText.h"
#include "browser/PageReadyHandler.h"
#include "browser/PageWindows.h"
#include "browser/logic/StartupFlag.h"
#include "dialogs/DlgStockPage.h"
#include "dialogs/DlgZcglq.h"
#include "dialogs/SplashPage.h"
#include "dialogs/TipsPopup.h"
#include "mainwnd/ErrorTitle.h"
#include "tests/browser/BrowserTestSupport.h"
#include "tests/platform/FakeDisplayGeometry.h"
#include "tests/platform/FakeWindowShell.h"

namespace telvara {
namespace {

using namespace std::chrono_literals;
using testing::RunFor;
using testing::RunUntil;

// A page that records every call of the client's script functions.
std::string RecordingPage(const std::string& title)
{
    return "<html><head><meta charset='utf-8'><title>" + title +
           "</title></head><body style='margin:0;background:#fff'><h3>" + title +
           "</h3><input id='name' type='text'><a id='far' href='#'>x</a><script>window.calls=[];"
           "function record(n,a){window.calls.push([n].concat(Array.prototype.slice.call(a)));}"
           "function SetUserInfor(){record('SetUserInfor',arguments);}"
           "function SetLoginHW(){record('SetLoginHW',arguments);}"
           "function SetRegistHW(){record('SetRegistHW',arguments);}"
           "</script></body></html>";
}

const MachineIdentity kIdentity{"001122AABBCC_0000ABCDhost00001234", "sid-1", "tid-2"};

// Routes completed documents and error titles to the dialogs the way the main window does.
struct Router : PageReadyHandler, PageWindows, DialogPages {
    BrowserContext* context = nullptr;
    CDlgStockPage* login = nullptr;
    CDlgZcglq* registration = nullptr;
    CSplashPage* splash = nullptr;
    TipsPopup* tips = nullptr;

    void OnDocumentReady(BrowserEventSink&) override
    {
        if (splash != nullptr && !splash->IsBrowserShown()) {
            splash->ShowStartupBrowser();
            return;
        }
        if (login != nullptr && login->HasWindow() && !login->HasRunPageReady() && login->IsLoginPageReady())
            login->OnLoginPageReady();
        else if (registration != nullptr && registration->HasWindow() && !registration->HasRunPageReady() &&
                 registration->IsRegisterPageReady())
            registration->OnRegisterPageReady();
        else if (tips != nullptr && tips->HasWindow() && !tips->HasRunPageReady() && tips->IsTipsPageReady())
            tips->OnTipsPageReady();
    }
    BrowserEventSink* DialogSink(PageId page) override
    {
        switch (page) {
        case PageId::LoginPage: return login ? login->Sink() : nullptr;
        case PageId::RegistrationPage: return registration ? registration->Sink() : nullptr;
        case PageId::TipsPage: return tips ? tips->Sink() : nullptr;
        case PageId::StartupPage: return splash ? splash->Sink() : nullptr;
        case PageId::MainPage:
        case PageId::InnerFrame: return nullptr;
        }
        return nullptr;
    }
    bool DialogHasWindow(PageId page) override
    {
        switch (page) {
        case PageId::LoginPage: return login && login->HasWindow();
        case PageId::RegistrationPage: return registration && registration->HasWindow();
        case PageId::TipsPage: return tips && tips->HasWindow();
        case PageId::StartupPage: return splash && splash->HasWindow();
        case PageId::MainPage:
        case PageId::InnerFrame: return false;
        }
        return false;
    }
    void ShowMainWindow() override {}
    void EndStartupPage() override {}
    void OnErrorTitle(const std::string& title) override { ShowErrorForTitle(*context, *this, title); }
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing::EnsureGtk())
            GTEST_SKIP() << "no display";
        SetStartingUp(false);
        const std::string demo = std::string(TELVARA_SOURCE_DIR) + "/demo/Z2Urav/html/";
        install.AddPage("404SmallError.html", ReadFile(demo + "404SmallError.html"));
        install.AddPage("404Error.html", ReadFile(demo + "404Error.html"));
        install.AddPage("StartApp.html", ReadFile(demo + "StartApp.html"));
        context.installFolder = install.Folder();
        context.rules.trustedOrigins = TrustedOrigins(install.Folder(), {server.Url("/")});
        context.rules.findCommand = FindPageCommand;
        context.commandHandler = &commands;
        context.pageReadyHandler = &router;
        context.windows = &router;
        router.context = &context;
        context.trace = [this](const std::string& line) { trace.push_back(line); };
    }
    void TearDown() override { SetStartingUp(true); }

    static std::string ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::string Calls(PageDialog& dialog)
    {
        return dialog.Host()->Browser().Evaluate("JSON.stringify(window.calls || null)").value;
    }

    // Waits until the dialog's page has completed at url and nothing more is loading.
    static bool WaitForPage(PageDialog& dialog, const std::string& url)
    {
        return RunUntil([&] {
            return dialog.Sink() != nullptr && dialog.Sink()->HasDocument() &&
                   dialog.Host()->Browser().LocationUrl() == url && !dialog.Host()->Browser().IsBusy();
        });
    }

    void Screenshot(const std::string& name)
    {
        const char* folder = std::getenv("TELVARA_SCREENSHOTS");
        if (folder == nullptr)
            return;
        RunFor(400ms);
        const std::string command = "import -window root " + std::string(folder) + "/" + name + ".png";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    testing::PageServer server;
    testing::TempInstall install;
    BrowserContext context;
    testing::FakeCommandHandler commands;
    Router router;
    std::vector<std::string> trace;
};

TEST_F(DialogsTest, LoginPageBecomesReadyOnlyForALowercaseLoginTitle)
{
    struct Case {
        const char* title;
        bool ready;
    };
    const Case cases[] = {{"Telvara login - 用户登录", true}, {"Telvara Login", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        server.Add("/login.html", RecordingPage(c.title));
        CDlgStockPage login(context);
        router.login = &login;
        login.SetIdentitySource([] { return kIdentity; });
        login.SetAccountSource([] { return RememberedAccount{"demo", "demo123", "1"}; });
        login.SetPage(server.Url("/login.html"), {{0, 0}, {400, 300}}, {0, 0, 399, 299});
        ASSERT_TRUE(login.Create(IDD_STOCK_PAGE, nullptr));
        login.ShowWindow(SW_SHOW);
        ASSERT_TRUE(WaitForPage(login, server.Url("/login.html")));
        RunUntil([&] { return login.HasRunPageReady(); }, 3s);
        EXPECT_EQ(login.HasRunPageReady(), c.ready);
        EXPECT_EQ(login.Host()->Browser().IsOverlayShown(), !c.ready);
        if (c.ready) {
            EXPECT_EQ(Calls(login), "[[\"SetUserInfor\",\"demo\",\"demo123\",\"1\"],"
                                    "[\"SetLoginHW\",\"001122AABBCC_0000ABCDhost00001234\",\"sid-1\",\"tid-2\"]]");
            EXPECT_NE(std::find(trace.begin(), trace.end(),
                                "login::::hardware======001122AABBCC_0000ABCDhost00001234,sid===sid-1,tid=tid-2\n"),
                      trace.end());
            Screenshot("login-ready");
        } else {
            EXPECT_EQ(Calls(login), "[]");
            Screenshot("login-waiting");
        }
        login.OnCancel();
        EXPECT_FALSE(login.HasWindow());
        router.login = nullptr;
    }
}

TEST_F(DialogsTest, EmptyRememberedUserSkipsSetUserInforButNotSetLoginHW)
{
    server.Add("/login.html", RecordingPage("login"));
    CDlgStockPage login(context);
    router.login = &login;
    login.SetIdentitySource([] { return kIdentity; });
    login.SetAccountSource([] { return RememberedAccount{"", "left-over", "1"}; });
    login.SetPage(server.Url("/login.html"), {{0, 0}, {400, 300}}, {0, 0, 399, 299});
    ASSERT_TRUE(login.Create(IDD_STOCK_PAGE, nullptr));
    ASSERT_TRUE(RunUntil([&] { return login.HasRunPageReady(); }));
    EXPECT_EQ(Calls(login), "[[\"SetLoginHW\",\"001122AABBCC_0000ABCDhost00001234\",\"sid-1\",\"tid-2\"]]");
    login.OnCancel();
}

// The keyring's answer can come after the page was ready: the page then gets the account again,
// with the password; before the page is ready, and after the window went, nothing is sent.
TEST_F(DialogsTest, AnAccountThatArrivesLaterReachesTheReadyLoginPage)
{
    server.Add("/login.html", RecordingPage("login"));
    CDlgStockPage login(context);
    router.login = &login;
    RememberedAccount account{"demo", "", "0"};
    login.SetIdentitySource([] { return kIdentity; });
    login.SetAccountSource([&] { return account; });
    login.OfferRememberedAccount();
    login.SetPage(server.Url("/login.html"), {{0, 0}, {400, 300}}, {0, 0, 399, 299});
    ASSERT_TRUE(login.Create(IDD_STOCK_PAGE, nullptr));
    login.OfferRememberedAccount();
    ASSERT_TRUE(RunUntil([&] { return login.HasRunPageReady(); }));
    account.password = "demo123";
    login.OfferRememberedAccount();
    EXPECT_TRUE(RunUntil([&] { return Calls(login).find("demo123") != std::string::npos; }, 5s));
    EXPECT_EQ(Calls(login), "[[\"SetUserInfor\",\"demo\",\"\",\"0\"],"
                            "[\"SetLoginHW\",\"001122AABBCC_0000ABCDhost00001234\",\"sid-1\",\"tid-2\"],"
                            "[\"SetUserInfor\",\"demo\",\"demo123\",\"0\"]]");
    login.OnCancel();
    login.OfferRememberedAccount();
    EXPECT_FALSE(login.HasWindow());
    router.login = nullptr;
}

TEST_F(DialogsTest, RegistrationPageGetsSetRegistHWOncePerLoadAndNoAccount)
{
    server.Add("/regist.html", RecordingPage("会员注册"));
    server.Add("/other.html", RecordingPage("sign up"));
    CDlgZcglq registration(context);
    router.registration = &registration;
    registration.SetIdentitySource([] { return kIdentity; });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        registration.SetPage(server.Url("/regist.html"), {{0, 0}, {420, 320}}, {0, 0, 419, 319});
        ASSERT_TRUE(registration.Create(IDD_ZCGLQ, nullptr));
        registration.ShowWindow(SW_SHOW);
        ASSERT_TRUE(RunUntil([&] { return registration.HasRunPageReady(); }));
        RunFor(500ms);
        EXPECT_EQ(Calls(registration), "[[\"SetRegistHW\",\"001122AABBCC_0000ABCDhost00001234\",\"sid-1\",\"tid-2\"]]");
        if (round == 0)
            Screenshot("registration-ready");
        registration.OnCancel();
    }
    // A page without "注册" in its title never becomes ready.
    registration.SetPage(server.Url("/other.html"), {{0, 0}, {420, 320}}, {0, 0, 419, 319});
    ASSERT_TRUE(registration.Create(IDD_ZCGLQ, nullptr));
    ASSERT_TRUE(WaitForPage(registration, server.Url("/other.html")));
    RunFor(500ms);
    EXPECT_FALSE(registration.HasRunPageReady());
    EXPECT_EQ(Calls(registration), "[]");
    registration.OnCancel();
}

TEST_F(DialogsTest, UnreachableLoginPageShowsTheSmallErrorPageInsideTheDialog)
{
    const std::string address = "http://127.0.0.1:" + std::to_string(testing::RefusedPort()) + "/login.html";
    CDlgStockPage login(context);
    router.login = &login;
    login.SetPage(address, {{0, 0}, {400, 300}}, {0, 0, 399, 299});
    ASSERT_TRUE(login.Create(IDD_STOCK_PAGE, nullptr));
    login.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] {
        return login.Host()->Browser().LocationUrl().find("404SmallError.html?C=") != std::string::npos &&
               !login.Host()->Browser().IsBusy();
    })) << login.Host()->Browser().LocationUrl();
    EXPECT_EQ(testing::ErrorPageMessage(login.Host()->Browser().LocationUrl()), ErrorTextForUrl("dnserror.htm"));
    EXPECT_TRUE(RunUntil([&] {
        return login.Host()
                   ->Browser()
                   .Evaluate("document.body.textContent")
                   .value.find(ErrorTextForUrl("dnserror.htm")) != std::string::npos;
    }));
    login.OnCancel();
}

TEST_F(DialogsTest, BackspaceEditsTextFieldsAndIsKeptFromThePageElsewhere)
{
    server.Add("/login.html", RecordingPage("login"));
    CDlgStockPage login(context);
    router.login = &login;
    login.SetPage(server.Url("/login.html"), {{0, 0}, {400, 300}}, {0, 0, 399, 299});
    ASSERT_TRUE(login.Create(IDD_STOCK_PAGE, nullptr));
    ASSERT_TRUE(RunUntil([&] { return login.HasRunPageReady(); }));
    auto keyDown = [&](UINT key) {
        Message message{login.GetSafeHwnd(), WM_KEYDOWN, key, 0, {}};
        return login.PreTranslateMessage(message);
    };
    login.Host()->Browser().Evaluate("document.getElementById('name').focus(); 1");
    EXPECT_FALSE(keyDown(VK_BACK));
    EXPECT_FALSE(keyDown(VK_LEFT));
    EXPECT_TRUE(keyDown(VK_F5));
    login.Host()->Browser().Evaluate("document.getElementById('far').focus(); 1");
    EXPECT_TRUE(keyDown(VK_BACK));
    EXPECT_TRUE(keyDown(VK_RIGHT));
    EXPECT_FALSE(keyDown('A'));
    login.OnCancel();
}

// The start-up page shows its own page once it has loaded, and its bar ends on "装载完成..."
// whichever finishes first: the main page (its progress is kept for the page) or the start-up page.
TEST_F(DialogsTest, StartupProgressEndsOnDoneWhicheverPageFinishesFirst)
{
    const std::string demo = std::string(TELVARA_SOURCE_DIR) + "/demo/Z2Urav/html/skin/default/images/startapp_bj.jpg";
    std::filesystem::create_directories(install.Folder() + "Z2Urav/html/skin/default/images");
    std::filesystem::copy_file(demo, install.Folder() + kStartupPicture);
    server.Add("/home.html", "<html><head><title>Index</title></head><body>home</body></html>");
    const std::string done = "[{\"name\":\"SetProcessBar\",\"args\":[\"装载完成...\",\"1\"]}]";

    for (const bool mainPageFirst : {false, true}) {
        SCOPED_TRACE(mainPageFirst ? "main page first" : "start-up page first");
        CSplashPage splash(context);
        router.splash = &splash;
        context.startupProgress = [&](long progress, long progressMax) {
            splash.OnProgressChange(progress, progressMax);
        };
        splash.SetPage("", {{0, 0}, {597, 294}}, {0, 0, 596, 293});

        PageHost main(context);
        GtkWidget* window = gtk_offscreen_window_new();
        gtk_container_add(GTK_CONTAINER(window), main.Widget());
        gtk_widget_show_all(window);
        context.mainPageSink = &main.Sink();
        main.SetPageUrl(server.Url("/home.html"));
        const auto loadMainPage = [&] {
            main.Create(HostUi::Default);
            ASSERT_TRUE(RunUntil([&] { return main.Sink().HasDocument(); }));
        };
        if (mainPageFirst)
            loadMainPage();

        ASSERT_TRUE(splash.Create(IDD_SPLASH, nullptr));
        splash.ShowWindow(SW_SHOW);
        EXPECT_TRUE(splash.HasPicture());
        ASSERT_TRUE(WaitForPage(splash, install.PageUrl("StartApp.html")));
        // Its own page shows it: no other page's event is needed.
        EXPECT_TRUE(RunUntil([&] { return splash.IsBrowserShown(); }));

        if (!mainPageFirst)
            loadMainPage();
        const auto lastCall = [&] {
            return splash.Host()->Browser().Evaluate("JSON.stringify(window.__telvaraCalls.slice(-1))").value;
        };
        EXPECT_TRUE(RunUntil([&] { return lastCall() == done; })) << lastCall();
        EXPECT_EQ(splash.Host()->Browser().Evaluate("document.getElementById('progressText').textContent").value,
                  "装载完成...");
        if (!mainPageFirst)
            Screenshot("startup");
        context.startupProgress = nullptr;
        context.mainPageSink = nullptr;
        router.splash = nullptr;
        splash.OnCancel();
        // The picture is drawn only while the window is up, and its pixels go with it.
        EXPECT_TRUE(RunUntil([&] { return !splash.HasWindow(); }));
        EXPECT_FALSE(splash.HasPicture());
        gtk_widget_destroy(window);
    }
}

// The colour of one pixel of a shown window, as 0x00BBGGRR.
std::uint32_t WindowPixel(PageDialog& dialog, int x, int y)
{
    GdkWindow* window = gtk_widget_get_window(dialog.GetWidget());
    GdkPixbuf* pixel = gdk_pixbuf_get_from_window(window, x, y, 1, 1);
    if (pixel == nullptr)
        return 0xFFFFFFFF;
    const guchar* bytes = gdk_pixbuf_get_pixels(pixel);
    const std::uint32_t colour = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    g_object_unref(pixel);
    return colour;
}

TEST_F(DialogsTest, MissingStartupPictureLeavesTheWindowsOwnBackground)
{
    CSplashPage splash(context);
    router.splash = &splash;
    splash.SetPage("", {{0, 0}, {597, 294}}, {0, 0, 596, 293});
    ASSERT_TRUE(splash.Create(IDD_SPLASH, nullptr));
    splash.ShowWindow(SW_SHOW);
    EXPECT_FALSE(splash.HasPicture());
    ASSERT_TRUE(RunUntil([&] { return WindowPixel(splash, 100, 100) == kSplashBackground; }, 5s))
        << std::hex << WindowPixel(splash, 100, 100);
    splash.OnCancel();
}

// A page dialog is centred on the primary monitor's size by its placement, kept inside the
// monitor's work area; without a display it is centred on a screen of 1280 by 800.
TEST_F(DialogsTest, PageDialogIsCentredOnThePrimaryMonitor)
{
    struct Case {
        const char* name;
        std::vector<MonitorGeometry> monitors;
        RECT expected;
    };
    const std::vector<Case> cases = {
        {"one monitor",
         {{Rect::FromSize(0, 0, 1000, 700), Rect::FromSize(0, 0, 1000, 670), 1}},
         RECT{201, 203, 797, 496}},
        {"the primary of two",
         {{Rect::FromSize(0, 0, 1200, 760), Rect::FromSize(0, 0, 1200, 760), 1},
          {Rect::FromSize(1200, 0, 80, 800), Rect::FromSize(1200, 0, 80, 800), 1}},
         RECT{301, 233, 897, 526}},
        {"no monitor", {}, RECT{341, 253, 937, 546}},
        // 1000 x 500 device pixels at a scale factor of 2: smaller than the window both ways.
        {"a smaller screen at scale 2",
         {{Rect::FromSize(0, 0, 500, 250), Rect::FromSize(0, 0, 500, 250), 2}},
         RECT{0, 0, 500, 250}},
        {"below a panel that leaves too little above",
         {{Rect::FromSize(0, 0, 640, 400), Rect::FromSize(0, 100, 640, 300), 2}},
         RECT{21, 100, 617, 393}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeDisplayGeometry display(c.monitors);
        CSplashPage splash(context);
        router.splash = &splash;
        splash.SetPage("", {{0, 0}, {597, 294}}, {0, 0, 596, 293});
        ASSERT_TRUE(splash.Create(IDD_SPLASH, nullptr));
        const RECT place = splash.GetWindowRect();
        EXPECT_EQ(place, c.expected) << place.left << "," << place.top << "," << place.right << "," << place.bottom;
        splash.OnCancel();
        router.splash = nullptr;
    }
}

TEST_F(DialogsTest, TipsPopupAppearsOnlyForAVXMsgTipTitle)
{
    server.Add("/plain.html", RecordingPage("notice"));
    server.Add("/tips.html", RecordingPage("VXMsgTip 今日提示"));
    // Panels on the left and at the top and bottom leave this part of the screen free.
    const Rect workArea = Rect::FromSize(100, 30, 1100, 740);
    testing::FakeDisplayGeometry display({{Rect::FromSize(0, 0, 1280, 800), workArea, 1}});
    TipsPopup tips(context);
    router.tips = &tips;
    tips.SetTipsSize(300, 180);
    ASSERT_TRUE(tips.Open(server.Url("/plain.html")));
    ASSERT_TRUE(WaitForPage(tips, server.Url("/plain.html")));
    RunFor(500ms);
    EXPECT_FALSE(tips.IsWindowVisible());
    EXPECT_FALSE(tips.HasRunPageReady());

    ASSERT_TRUE(tips.Open(server.Url("/tips.html")));
    ASSERT_TRUE(RunUntil([&] { return tips.IsWindowVisible(); }));
    EXPECT_TRUE(tips.HasRunPageReady());
    EXPECT_EQ(Calls(tips), "[]");
    const RECT place = tips.GetWindowRect();
    EXPECT_EQ(place.right, workArea.right);
    EXPECT_EQ(place.bottom, workArea.bottom);
    Screenshot("tips");
    tips.Close();
    EXPECT_FALSE(tips.IsWindowVisible());
}

// Where the compositor places windows, the tips window is not moved: with a layer shell it is
// pinned to the output's bottom-right corner, without one the compositor puts it where it will.
TEST_F(DialogsTest, TipsPopupIsPinnedToTheCornerByALayerShellAndNeverMovedWhereTheCompositorPlaces)
{
    server.Add("/tips.html", RecordingPage("VXMsgTip 今日提示"));
    const Rect workArea = Rect::FromSize(100, 30, 1100, 740);
    testing::FakeDisplayGeometry display({{Rect::FromSize(0, 0, 1280, 800), workArea, 1}});
    for (const bool layerShell : {true, false}) {
        SCOPED_TRACE(layerShell ? "with a layer shell" : "without a layer shell");
        testing::FakeWindowShell shell(false, layerShell);
        TipsPopup tips(context);
        router.tips = &tips;
        tips.SetTipsSize(300, 180);
        ASSERT_TRUE(tips.Open(server.Url("/tips.html")));
        ASSERT_TRUE(RunUntil([&] { return tips.IsWindowVisible(); }));
        if (layerShell) {
            ASSERT_EQ(shell.pinned.size(), 1u);
            EXPECT_EQ(shell.pinned[0].window, GTK_WINDOW(tips.GetWidget()));
            EXPECT_TRUE(shell.pinned[0].pin.right);
            EXPECT_TRUE(shell.pinned[0].pin.bottom);
            EXPECT_EQ(shell.pinned[0].pin.marginX, 0);
            EXPECT_EQ(shell.pinned[0].pin.marginY, 0);
            // A layer surface is as large as its window asks to be: the pin carries the page's size.
            EXPECT_EQ(shell.pinned[0].pin.width, 300);
            EXPECT_EQ(shell.pinned[0].pin.height, 180);
        } else {
            EXPECT_TRUE(shell.pinned.empty());
        }
        // Sized for its page, and not moved to the corner of the work area by the client.
        const RECT place = tips.GetWindowRect();
        EXPECT_EQ(place.Width(), 300);
        EXPECT_EQ(place.Height(), 180);
        int x = 0;
        int y = 0;
        gdk_window_get_origin(gtk_widget_get_window(tips.GetWidget()), &x, &y);
        EXPECT_NE(x + 300, workArea.right);
        tips.Close();
        router.tips = nullptr;
    }
}

// No page is held between notices: a closed tips window lets its window and browser go, and a
// notice that comes before that happened takes the closed window over.
TEST_F(DialogsTest, ClosedTipsWindowLetsItsBrowserGoAndTheNextNoticeMakesAnother)
{
    server.Add("/tips.html", RecordingPage("VXMsgTip 今日提示"));
    TipsPopup tips(context);
    router.tips = &tips;
    tips.SetTipsSize(300, 180);
    EXPECT_FALSE(tips.HasWindow());
    EXPECT_EQ(tips.Host(), nullptr) << "no browser before the first notice";

    for (const bool reopenAtOnce : {true, false}) {
        SCOPED_TRACE(reopenAtOnce ? "reopened before the window went" : "reopened after");
        ASSERT_TRUE(tips.Open(server.Url("/tips.html")));
        ASSERT_TRUE(RunUntil([&] { return tips.IsWindowVisible(); }));
        tips.Close();
        EXPECT_FALSE(tips.IsWindowVisible());
        if (reopenAtOnce) {
            ASSERT_TRUE(tips.ReleasePending());
            ASSERT_TRUE(tips.Open(server.Url("/tips.html")));
            EXPECT_FALSE(tips.ReleasePending());
            ASSERT_TRUE(RunUntil([&] { return tips.IsWindowVisible(); })) << "the closed window shows the new notice";
            tips.Close();
        }
        ASSERT_TRUE(RunUntil([&] { return !tips.HasWindow(); }));
        EXPECT_EQ(tips.Host(), nullptr);
    }
}

} // namespace
} // namespace telvara
