// Journeys when the service fails: stopped before the client starts (the full-size local error
// page in the main window) and answering errors to the login page (the small error page inside
// the login dialog while the main page stays).
#include "tests/e2e/JourneyFixture.h"

namespace telvara::testing {
namespace {

// Places inside the main window on the full-size local error page.
struct ErrorPlaces {
    static constexpr int kBackgroundX = 72, kBackgroundY = 200; // the page's pale field
    static constexpr int kIconX = 300, kIconY = 330;            // the pink disc of the "!" sign
    static constexpr int kRetryX = 414, kRetryY = 453;          // "重新加载"
};

bool IsPaleField(const Rgb& c)
{
    return c.Near(Rgb{238, 242, 247}, 10);
}
bool IsPinkDisc(const Rgb& c)
{
    return c.Near(Rgb{253, 236, 234}, 12);
}
bool IsOrange(const Rgb& c)
{
    return c.r > 200 && c.g < 130 && c.b < 100;
}

class ServiceFailureJourney : public Journey {
protected:
    // The full-size error page painted in the main window (not the main page, not a blank window).
    bool ErrorPageShown(const XWindowInfo& main)
    {
        const auto field = m_screen->Pixel(main.x + ErrorPlaces::kBackgroundX, main.y + ErrorPlaces::kBackgroundY);
        const auto disc = m_screen->Pixel(main.x + ErrorPlaces::kIconX, main.y + ErrorPlaces::kIconY);
        const auto retry = m_screen->Pixel(main.x + ErrorPlaces::kRetryX, main.y + ErrorPlaces::kRetryY);
        return field && disc && retry && IsPaleField(*field) && IsPinkDisc(*disc) && IsOrange(*retry);
    }
    // The addresses are dumped to the debug console, which the journeys point at the debug log.
    std::vector<std::string> ShownErrorMessages(const std::string& page)
    {
        return ErrorPageMessages(ReadText(DebugLog()), page);
    }
    fs::path LocalPages() const { return m_install.Folder() / "Z2Urav" / "html"; }
};

TEST_F(ServiceFailureJourney, StoppedServiceShowsTheLocalErrorPageAndRetryReachesTheMainPageOnceItRuns)
{
    const auto port = FreeLocalPort();
    ASSERT_TRUE(port.has_value());
    const std::string base = "http://127.0.0.1:" + std::to_string(*port);
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/index.html", base + "/login.html", base + "/regist.html"));
    FolderReads reads(LocalPages());
    ASSERT_TRUE(reads.Watching());

    m_client = StartClient();
    ASSERT_TRUE(m_client.Started());
    const pid_t pid = m_client.Pid();
    std::optional<XWindowInfo> main;
    ASSERT_TRUE(WaitFor(
        [&] {
            main = MainWindow(pid);
            return main && main->viewable && ErrorPageShown(*main);
        },
        kStartTimeout))
        << "the main window never showed the local error page";
    EXPECT_GE(reads.Opened("404Error.html"), 1);
    EXPECT_EQ(main->width, kMainWidth);
    EXPECT_EQ(main->x, (kScreenWidth - kMainWidth) / 2);
    EXPECT_TRUE(WaitStartupWindowGone(pid)) << "the start-up window stays over the error page";

    // Once the service answers, the page's "重新加载" brings the main page (unless the client's
    // own probe has found the service first and brought it already).
    const fs::path lateLog = m_install.Root() / "late-service.log";
    Child service = StartDemoService(*port, lateLog);
    WaitListeningPort(lateLog);
    ASSERT_TRUE(service.Started());
    if (ErrorPageShown(*main)) {
        ASSERT_TRUE(FollowPageLink(*main)); // "重新加载", the page's first link
    }
    ASSERT_TRUE(WaitMainPageShown(pid).has_value()) << "the retry did not reach the main page";

    // Leave through the exit box; the client's navigation trace names the message it showed.
    ASSERT_TRUE(ClickCaptionButton(*main, CaptionButton::Close));
    std::optional<XWindowInfo> box;
    ASSERT_TRUE(WaitFor([&] { return (box = ViewableNamed(pid, "提示信息")).has_value(); }, kReact));
    ASSERT_TRUE(PressBoxButton(*box, BoxButton::First)); // "是"
    ASSERT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
    EXPECT_EQ(ShownErrorMessages("404Error.html"),
              std::vector<std::string>{"无法显示该功能页(找不到服务器或发生 DNS 错误)"});
}

struct LoginFailure {
    const char* name;
    const char* path;    // the login link on the demo service
    const char* message; // what the small error page must say
};

std::ostream& operator<<(std::ostream& out, const LoginFailure& failure)
{
    return out << failure.name;
}

class LoginFailureJourney : public ServiceFailureJourney, public ::testing::WithParamInterface<LoginFailure> {
protected:
    void SetUp() override
    {
        ServiceFailureJourney::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_install.StartService());
        const std::string& home = m_install.HomeLink();
        const std::string base = home.substr(0, home.rfind('/'));
        ASSERT_TRUE(WriteHostFile(m_install.Folder(), home, base + GetParam().path, base + "/regist.html"));
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        ASSERT_TRUE((m_main = WaitMainPageShown(m_client.Pid())).has_value()) << "the main page never showed";
    }

    // Opens the login dialog from the main page and waits until the client has loaded the small
    // error page for it.
    void OpenFailingLoginDialog(FolderReads& reads)
    {
        ASSERT_TRUE(ClickMainPageElement(*m_main, "btnOpenLogin"));
        ASSERT_TRUE(
            WaitFor([&] { return (m_dialog = ViewableNamed(m_client.Pid(), "Telvara 登录")).has_value(); }, 10s))
            << "the login button opened no dialog";
        ASSERT_TRUE(WaitFor([&] { return reads.Opened("404SmallError.html") > 0; }, 10s))
            << "the dialog never turned to its error page";
    }
    bool MainPageStays()
    {
        auto nav = m_screen->Pixel(m_main->x + MainPlaces::kNavX, m_main->y + MainPlaces::kNavY);
        return nav && IsNavigationBand(*nav) && MainWindowViewable(m_client.Pid());
    }

    std::optional<XWindowInfo> m_main;
    std::optional<XWindowInfo> m_dialog;
};

TEST_P(LoginFailureJourney, TheLoginDialogGetsTheSmallErrorPageWithTheRightMessageAndTheMainPageStays)
{
    FolderReads reads(LocalPages());
    ASSERT_TRUE(reads.Watching());
    ASSERT_NO_FATAL_FAILURE(OpenFailingLoginDialog(reads));
    EXPECT_TRUE(MainPageStays());
    EXPECT_EQ(reads.Opened("404Error.html"), 0) << "the main page was replaced by the full-size error page";

    // The client writes the address when the error page's load is committed, a moment after the
    // file was opened; stopping it before then would lose the line.
    WaitFor([&] { return !ShownErrorMessages("404SmallError.html").empty(); }, kReact);
    m_client.Stop();
    const std::string log = ReadText(DebugLog());
    EXPECT_EQ(ShownErrorMessages("404SmallError.html"), std::vector<std::string>{GetParam().message})
        << "the end of the client's debug log:\n"
        << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_TRUE(ShownErrorMessages("404Error.html").empty());
}

// What the user must see: the error page painted inside the dialog in place of the waiting box,
// and its close link ending the dialog (a waiting box that never went away could not be closed).
TEST_P(LoginFailureJourney, TheSmallErrorPageIsSeenInsideTheDialogAndItsCloseLinkEndsTheDialog)
{
    FolderReads reads(LocalPages());
    ASSERT_TRUE(reads.Watching());
    ASSERT_NO_FATAL_FAILURE(OpenFailingLoginDialog(reads));
    // The waiting box sits on the dialog's navy field; the error page's body is white.
    EXPECT_TRUE(WaitFor(
        [&] {
            auto body = m_screen->Pixel(m_dialog->x + m_dialog->width / 2, m_dialog->y + m_dialog->height / 2 + 60);
            return body && body->Sum() >= 750;
        },
        kReact))
        << "the error page is not shown in the dialog";

    // The page's "✕", its first link; the dialog's page does not hold the keyboard when the page
    // shows, so the first Tab takes the keyboard into the page and the second reaches the link.
    ASSERT_TRUE(FollowPageLink(*m_dialog, 2));
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "Telvara 登录"); }, kReact)) << "the dialog stays";
    EXPECT_TRUE(MainPageStays());
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LoginFailureJourney,
    ::testing::Values(LoginFailure{"ServerError", "/status/500", "您要访问的功能页有问题，无法显示。"},
                      LoginFailure{"MissingPage", "/no-such-login.html",
                                   "未找到(您要查看的功能页可能已被删除、名称已被更改，或者暂时不可用。)"},
                      // The login address answers with a file: the dialog's page has failed.
                      LoginFailure{"FileInsteadOfPage", "/download/login.csv", "无法显示资源"}),
    [](const ::testing::TestParamInfo<LoginFailure>& info) { return std::string(info.param.name); });

} // namespace
} // namespace telvara::testing
