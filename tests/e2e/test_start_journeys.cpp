// Journeys of starting the client: the first start, and the silent start with autorun and a
// second start.
#include "app/ReadyTrace.h"
#include "tests/e2e/JourneyFixture.h"

namespace telvara::testing {
namespace {

using StartJourney = Journey;

TEST_F(StartJourney, FirstStartShowsTheStartUpWindowThenTheMainWindowCentredAtTheConfiguredSize)
{
    ASSERT_TRUE(m_install.StartService());
    m_client = StartClient();
    ASSERT_TRUE(m_client.Started());
    const pid_t pid = m_client.Pid();

    // Watch the screen from the first moment: the start-up window must be seen on its own before
    // the main window is shown.
    std::optional<XWindowInfo> splash;
    bool mainBeforeSplash = false;
    const bool splashSeen = WaitFor(
        [&] {
            for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
                if (w.viewable && w.name == "Telvara" && w.width == kSplashWidth && w.height == kSplashHeight)
                    splash = w;
            }
            if (!splash && MainWindowViewable(pid))
                mainBeforeSplash = true;
            return splash.has_value() || mainBeforeSplash;
        },
        kStartTimeout);
    ASSERT_TRUE(splashSeen) << "no window appeared";
    EXPECT_FALSE(mainBeforeSplash) << "the main window came before the start-up window";
    ASSERT_TRUE(splash.has_value());
    // The start-up window is placed for 596 x 293 in the middle of the screen.
    EXPECT_EQ(splash->x, (kScreenWidth - kSplashWidth - 1) / 2);
    EXPECT_EQ(splash->y, (kScreenHeight - kSplashHeight - 1) / 2);

    auto main = WaitMainPageShown(pid);
    ASSERT_TRUE(main.has_value()) << "the main page never showed";
    EXPECT_EQ(main->width, kMainWidth);
    EXPECT_EQ(main->height, kMainHeight);
    EXPECT_TRUE(WaitFor(
        [&] {
            main = MainWindow(pid);
            return main && main->x == (kScreenWidth - kMainWidth) / 2 && main->y == (kScreenHeight - kMainHeight) / 2;
        },
        kReact))
        << "placed at " << (main ? main->x : -1) << "," << (main ? main->y : -1);
    EXPECT_TRUE(WaitStartupWindowGone(pid)) << "the start-up window stays after the main page";
    // The start-up picture (a JPEG) and the skin's pictures (PNG) came through the toolkit's image
    // loader: the general image library, and the many format libraries it brings, stay unloaded.
    EXPECT_EQ(ReadText("/proc/" + std::to_string(pid) + "/maps").find("libfreeimage"), std::string::npos);
}

// Whichever page finishes first, the start-up page's bar ends on "装载完成..." before the main
// window takes over, start after start (the first start of a journey comes after an idle spell).
TEST_F(StartJourney, EveryStartEndsTheStartUpBarOnDone)
{
    ASSERT_TRUE(m_install.StartService());
    const std::string marker = "start-up page progress: ";
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(::testing::Message() << "start " << run);
        fs::remove(DebugLog());
        const std::string log = "start-" + std::to_string(run) + ".log";
        m_client = StartClient(log);
        ASSERT_TRUE(m_client.Started());
        ASSERT_TRUE(WaitReady(log)) << ReadText(ClientLog(log));
        ASSERT_TRUE(WaitMainPageShown(m_client.Pid()).has_value()) << "the main page never showed";
        m_client.Stop();
        const std::string trace = ReadText(DebugLog());
        const size_t last = trace.rfind(marker);
        ASSERT_NE(last, std::string::npos) << "the start-up page was given no progress";
        EXPECT_EQ(trace.substr(last + marker.size(), trace.find('\n', last) - last - marker.size()), "装载完成... 1")
            << trace;
    }
}

TEST_F(StartJourney, AutorunStartsSilentlyInTheTrayAndASecondStartRaisesTheFirst)
{
    ASSERT_TRUE(m_install.StartService());
    const auto enabled =
        CommandOutput(CtlPath() + " autorun enable >/dev/null 2>&1 && " + CtlPath() + " autorun status");
    ASSERT_TRUE(enabled.has_value());
    ASSERT_EQ(enabled->find("enabled"), 0u) << *enabled;

    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    EXPECT_TRUE(WaitFor([&] { return TrayIcon(pid).has_value(); }, 10s)) << "no tray icon";
    EXPECT_FALSE(MainWindowViewable(pid)) << "the silent start shows the main window";

    Child second = StartClient("second.log");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitExit(10s), std::optional<int>(0));
    EXPECT_TRUE(WaitMainPageShown(pid).has_value()) << "the first instance did not come forward";
    EXPECT_EQ(ReadText(ClientLog("second.log")).find(kMainPageReadyTrace), std::string::npos)
        << "the second start loaded a main page of its own";
    EXPECT_TRUE(ProcessAlive(pid));
}

} // namespace
} // namespace telvara::testing
