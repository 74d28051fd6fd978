// CAppWnd in a frame: timer 1's idle trace over a driven tick count and idle source, timer 0,
// and the updater launches with their arguments, replacement and shutdown.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "mainwnd/AppWnd.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/instance/InstanceProtocol.h"
#include "platform/machine/TickCount.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/idle/IdleTime.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"
#include "tests/support/MainLoop.h"
#include "tests/diag/TraceRecorder.h"
#include "config/ProxyFile.h"
#include "tests/support/TempFolder.h"

namespace telvara::testing {
namespace {

// Passes every launch on to the posix_spawn launcher and keeps what was asked and whether it started.
class RecordingLauncher : public ProcessLauncher {
public:
    // Installing itself in the constructor and putting the previous launcher back in the
    // destructor routes every launch made while it lives through this object; each test declares
    // it before the CAppWnd, so the window is destroyed while it is still installed. Copying is
    // deleted because two copies would both restore the same previous launcher.
    RecordingLauncher() : m_previous(SetProcessLauncher(this)) {}
    ~RecordingLauncher() override { SetProcessLauncher(m_previous); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    std::unique_ptr<ChildProcess> Launch(const LaunchRequest& request) override
    {
        // The real launch runs first so the record can say whether a child came back: started is
        // false when the real launcher returned null, as it does when the updater file has been
        // removed.
        std::unique_ptr<ChildProcess> child = m_real.Launch(request);
        launches.push_back({request.program, request.arguments, child != nullptr, request.environment});
        return child;
    }

    struct Launched {
        std::string program;
        std::vector<std::string> arguments;
        bool started = false;
        // The variables the request carries, in order; the proxy test searches them for exact name
        // and value pairs.
        std::vector<std::pair<std::string, std::string>> environment;
    };
    std::vector<Launched> launches;

private:
    PosixProcessLauncher m_real;
    ProcessLauncher* m_previous;
};

// Reports whatever the test last stored through the pointer, so a test can change the idle time
// between timer messages without installing a new source.
class FixedIdleSource : public IdleSource {
public:
    // The pointer must stay valid while the source is installed: SetUp points it at the fixture's
    // m_idle and TearDown uninstalls the source.
    explicit FixedIdleSource(std::uint32_t* idle) : m_idle(idle) {}
    std::optional<std::uint32_t> IdleMilliseconds() override { return *m_idle; }

private:
    std::uint32_t* m_idle;
};

class AppWndTest : public ::testing::Test {
protected:
    // The idle and tick count sources are installed before any window exists, so timer 1 only ever
    // reads the values the test drives.
    void SetUp() override
    {
        if (!TestDisplay().Ready())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
        SetIdleSource(std::make_unique<FixedIdleSource>(&m_idle));
        SetTickCountSource([this] { return m_now; });
        m_install.UseSingleProcessUpdater();
        m_state = std::make_unique<ClientState>(m_install.FolderText());
        // This name becomes the fourth updater argument ("Client") checked in the launch tests
        // below.
        m_state->programName = "Client";
        // The frame is the parent every CAppWnd in these tests is created in.
        ASSERT_TRUE(m_frame.LoadFrame("frame"));
    }
    void TearDown() override
    {
        // Hands back the sources set in SetUp, so no later code reads this fixture's counters
        // through them after the fixture is gone.
        SetTickCountSource({});
        SetIdleSource(nullptr);
    }

    TempInstallation m_install;
    std::unique_ptr<ClientState> m_state;
    CFrameWnd m_frame;
    // Driven tick count and idle milliseconds, read through the sources installed in SetUp.
    std::uint32_t m_now = 0;
    std::uint32_t m_idle = 0;
};

TEST_F(AppWndTest, TimerOneTracesADotBelowTenMinutesAndNothingFromThenOn)
{
    TraceRecorder trace;
    CAppWnd wnd(*m_state);
    ASSERT_TRUE(wnd.Create(&m_frame, 0, RECT{0, 0, 100, 100}));
    EXPECT_TRUE(wnd.HasTimer(kIdleWatchTimer));
    struct Case {
        std::uint32_t now;
        std::uint32_t idle;
        const char* trace;
    };
    // 600'000 ms is the ten-minute bound: 599'999 still gives a dot and 600'000 does not. In the
    // rows with a tick count of 200, the idle time is larger than the count itself, which only
    // happens after the count wrapped, and the expected traces are the same as without a wrap.
    const Case cases[] = {
        {1'000'000, 0, "."},      {1'000'000, 599'999, "."},
        {1'000'000, 600'000, ""}, {200, 599'999, "."}, // the tick count wrapped since the last input
        {200, 600'001, ""},
    };
    for (const Case& c : cases) {
        m_now = c.now;
        m_idle = c.idle;
        trace.lines.clear();
        // Sending the timer message directly makes the window trace the driven values now, without
        // waiting for the real timer.
        wnd.SendMessage(WM_TIMER, kIdleWatchTimer);
        // Each message yields exactly one trace line, and that line is empty from ten minutes on.
        EXPECT_EQ(trace.lines, std::vector<std::string>{c.trace}) << c.now << " " << c.idle;
    }
    // The real timer ticks once a second.
    trace.lines.clear();
    // Any line counts, including the empty one the last case's values produce, so this only proves
    // the real timer fires within 10 s.
    EXPECT_TRUE(RunUntil([&] { return !trace.lines.empty(); }, 10s));

    wnd.Shutdown();
    EXPECT_FALSE(wnd.HasTimer(kIdleWatchTimer));
    const std::size_t after = trace.lines.size();
    // 1.3 s is longer than one tick of the one-second timer, so a timer that outlived Shutdown
    // would have added a line.
    RunUntil([] { return false; }, 1300ms);
    EXPECT_EQ(trace.lines.size(), after) << "no idle trace after shutdown";
}

TEST_F(AppWndTest, TimerZeroIsOneShot)
{
    CAppWnd wnd(*m_state);
    ASSERT_TRUE(wnd.Create(&m_frame, 0, RECT{0, 0, 100, 100}));
    wnd.StartLoginCloseTimer();
    // Still one timer after the restart; the wait below proves it removes itself after firing
    // once.
    wnd.StartLoginCloseTimer(); // a second login within 500 ms restarts it
    EXPECT_TRUE(wnd.HasTimer(kLoginCloseTimer));
    EXPECT_TRUE(RunUntil([&] { return !wnd.HasTimer(kLoginCloseTimer); }, 10s));
}

TEST_F(AppWndTest, CreationStartsTheUpdaterAndASecondCheckReplacesIt)
{
    CAppWnd wnd(*m_state);
    ASSERT_TRUE(wnd.Create(&m_frame, 0, RECT{0, 0, 100, 100}));
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 1; }, 15s));
    const auto first = static_cast<pid_t>(m_install.UpdaterRuns()[0].pid);
    EXPECT_TRUE(ProcessAlive(first));

    // The version is read again for every check.
    WriteText(m_install.Folder() / "update.dat", "[update]\nversion=1.3.0\n");
    // update.dat is rewritten first, so this check reads 1.3.0 and passes it to the updater.
    wnd.CheckForUpdate(true);
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 2; }, 15s));
    EXPECT_EQ(m_state->installedVersion, "1.3.0");
    const auto runs = m_install.UpdaterRuns();
    // The start-up check passes five arguments ending in "true"; a later check passes seven, and
    // its fifth is "false".
    EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"vlxn", "1.2.0", "normal", "Client", "true"}));
    EXPECT_EQ(runs[1].arguments,
              (std::vector<std::string>{"vlxn", "1.3.0", "normal", "Client", "false", "false", "false"}));
    // Launching the second updater ended the first one.
    EXPECT_FALSE(ProcessAlive(first));
    const auto second = static_cast<pid_t>(runs[1].pid);
    EXPECT_TRUE(ProcessAlive(second));

    wnd.Shutdown();
    // Shutdown ends the updater that is still running.
    EXPECT_FALSE(ProcessAlive(second));
}

TEST_F(AppWndTest, AnUpdaterThatEndedByItselfIsForgottenWithoutASignal)
{
    // With this variable set to 0, the updater in the test installation ends on its own.
    ScopedEnvironment sleep("TELVAUPDATE_SLEEP", "0");
    CAppWnd wnd(*m_state);
    ASSERT_TRUE(wnd.Create(&m_frame, 0, RECT{0, 0, 100, 100}));
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 1; }, 15s));
    const auto first = static_cast<pid_t>(m_install.UpdaterRuns()[0].pid);
    // The main loop's child watch reaps it once it has ended.
    EXPECT_TRUE(RunUntil([&] { return !ProcessAlive(first) && kill(first, 0) != 0; }, 15s));
    wnd.CheckForUpdate(false);
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 2; }, 15s));
    // A new process was started, not the old one reused.
    EXPECT_NE(m_install.UpdaterRuns()[1].pid, first);
}

TEST_F(AppWndTest, MissingUpdaterHoldsNothing)
{
    fs::remove(m_install.Folder() / "update" / "telvaupdate");
    RecordingLauncher launcher;
    CAppWnd wnd(*m_state);
    ASSERT_TRUE(wnd.Create(&m_frame, 0, RECT{0, 0, 100, 100}));
    wnd.CheckForUpdate(true);
    const std::string updater = (m_install.Folder() / "update" / "telvaupdate").string();
    // One launch when the window is created and one for the explicit check; neither started, yet
    // the second still tried.
    ASSERT_EQ(launcher.launches.size(), 2u) << "each check tries the updater again";
    EXPECT_EQ(launcher.launches[0].program, updater);
    EXPECT_EQ(launcher.launches[0].arguments, (std::vector<std::string>{"vlxn", "1.2.0", "normal", "Client", "true"}));
    EXPECT_EQ(launcher.launches[1].arguments,
              (std::vector<std::string>{"vlxn", "1.2.0", "normal", "Client", "false", "false", "false"}));
    EXPECT_FALSE(launcher.launches[0].started);
    EXPECT_FALSE(launcher.launches[1].started);
    wnd.Shutdown();
    // No process started, so Shutdown has nothing to end and no run is recorded.
    EXPECT_TRUE(m_install.UpdaterRuns().empty());
}

TEST_F(AppWndTest, TheUpdaterIsGivenTheUsersProxy)
{
    const TempFolder config("telvara-updater-proxy");
    // XDG_CONFIG_HOME is pointed at a temporary folder before UserProxyFile is used.
    ScopedEnvironment configHome("XDG_CONFIG_HOME", config.Root().string());
    ProxyChoice choice{ProxyChoiceMode::Custom,
                       std::get<ProxyUrl>(ParseProxyUrl("http://ann:pw@gate.example:3128")),
                       {"corp.example"}};
    ASSERT_TRUE(SaveProxyChoice(UserProxyFile(), choice));
    RecordingLauncher launcher;
    CAppWnd wnd(*m_state);
    ASSERT_TRUE(wnd.Create(&m_frame, 0, RECT{0, 0, 100, 100}));
    wnd.CheckForUpdate(true);
    ASSERT_FALSE(launcher.launches.empty());
    const auto& variables = launcher.launches[0].environment;
    auto has = [&](const std::string& name, const std::string& value) {
        return std::find(variables.begin(), variables.end(), std::make_pair(name, value)) != variables.end();
    };
    // Both schemes get the same proxy URL, credentials included.
    EXPECT_TRUE(has("http_proxy", "http://ann:pw@gate.example:3128"));
    EXPECT_TRUE(has("https_proxy", "http://ann:pw@gate.example:3128"));
    // The configured exception comes first, followed by the loopback names the launch appends.
    EXPECT_TRUE(has("no_proxy", "corp.example,localhost,127.0.0.0/8,::1"));
    wnd.Shutdown();
}

} // namespace
} // namespace telvara::testing
