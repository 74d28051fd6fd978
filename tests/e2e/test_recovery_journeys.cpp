// Journeys of a client left running through outages: a service that is down when the client
// starts or goes away in the middle of a session comes back by itself, in the main window, the
// login dialog and a silent start; a working page is never loaded again; a wake from sleep checks
// failed pages at once, and a storm of wake signals or a service that never answers leaves the
// client as it was.
#include <sys/socket.h>

#include <netinet/in.h>

#include "browser/logic/OutageRetry.h"
#include "tests/e2e/SystemBusMocks.h"
#include "tests/e2e/JourneyFixture.h"
#include "tests/support/PageServer.h"

namespace telvara::testing {
namespace {

// A main page the client knows ("Index" in its title), served by the test's own server.
constexpr const char* kKnownMainPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Telvara Index - 首页</title></head>"
    "<body style=\"background:#1d3557\"><p>首页</p></body></html>";

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class RecoveryJourney : public Journey {
protected:
    std::string DebugText() const { return ReadText(DebugLog()); }
    // How many times the client committed a top-level load of address.
    size_t Loads(const std::string& address) const
    {
        const std::vector<std::string> loaded = DumpedAddresses(DebugText());
        return std::count(loaded.begin(), loaded.end(), address);
    }
    size_t ErrorPagesShown(const std::string& page = "404Error.html") const
    {
        return ErrorPageMessages(DebugText(), page).size();
    }
    // Waits until the client has probed a failed page's service at least count times.
    bool WaitProbes(size_t count) const
    {
        return WaitFor([&] { return Count(DebugText(), "page retry: probing") >= count; }, 30s);
    }
    // Waits until count probes have had their answer (or run into their time-out).
    bool WaitProbesAnswered(size_t count) const
    {
        return WaitFor([&] { return Count(DebugText(), "service probe:") >= count; }, 30s);
    }
    // The probe line that found the service answering again (the last before "answers again").
    std::string AnsweringProbe() const
    {
        const std::string log = DebugText();
        const size_t answer = log.find("answers again");
        if (answer == std::string::npos)
            return "";
        const size_t probe = log.rfind("page retry: probing", answer);
        return probe == std::string::npos ? "" : log.substr(probe, log.find('\n', probe) - probe);
    }
    void ExpectClientAlive() { EXPECT_TRUE(ProcessAlive(m_client.Pid())) << ReadText(ClientLog("client.log")); }
    std::string Base(int port) const { return "http://127.0.0.1:" + std::to_string(port); }

    // Opens the login dialog over the main page while the login page's service (on a port of its
    // own, m_loginPort) does not answer: the dialog shows its small error page and its page's
    // retry has begun. Sets m_login and m_dialog.
    void OpenLoginDialogWithItsServiceDown()
    {
        ASSERT_TRUE(m_install.StartService());
        const auto loginPort = FreeLocalPort();
        ASSERT_TRUE(loginPort.has_value());
        m_loginPort = *loginPort;
        m_login = Base(m_loginPort) + "/login.html";
        const std::string& home = m_install.HomeLink();
        ASSERT_TRUE(WriteHostFile(m_install.Folder(), home, m_login, home.substr(0, home.rfind('/')) + "/regist.html"));
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        const pid_t pid = m_client.Pid();
        const auto main = WaitMainPageShown(pid);
        ASSERT_TRUE(main.has_value());

        ASSERT_TRUE(ClickMainPageElement(*main, "btnOpenLogin"));
        ASSERT_TRUE(WaitFor([&] { return (m_dialog = ViewableNamed(pid, "Telvara 登录")).has_value(); }, 10s));
        ASSERT_TRUE(WaitFor([&] { return ErrorPagesShown("404SmallError.html") > 0; }, kReact)) << DebugText();
        ASSERT_TRUE(WaitProbes(1)) << DebugText();
    }

    // Starts the client with its main page on a free port nobody listens on (m_downPort) and waits
    // until the main window shows the local error page.
    void StartWithTheMainServiceDown()
    {
        const auto port = FreeLocalPort();
        ASSERT_TRUE(port.has_value());
        m_downPort = *port;
        const std::string base = Base(m_downPort);
        ASSERT_TRUE(
            WriteHostFile(m_install.Folder(), base + "/index.html", base + "/login.html", base + "/regist.html"));
        m_client = StartClient();
        ASSERT_TRUE(m_client.Started());
        ASSERT_TRUE(WaitFor([&] { return ErrorPagesShown() > 0 && MainWindowViewable(m_client.Pid()); }, kStartTimeout))
            << "the main window never showed the local error page";
    }

    int m_downPort = 0;
    int m_loginPort = 0;
    std::string m_login;
    std::optional<XWindowInfo> m_dialog;
};

TEST_F(RecoveryJourney, AMainPageWhoseServiceIsDownAtStartComesByItselfOnceTheServiceAnswers)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTheMainServiceDown());
    const pid_t pid = m_client.Pid();
    const std::string base = Base(m_downPort);
    // The probes are not reloads: the error page stays as it is while they fail.
    ASSERT_TRUE(WaitProbes(2)) << DebugText();
    EXPECT_EQ(ErrorPagesShown(), 1u);
    EXPECT_EQ(Loads(base + "/index.html"), 0u);

    const fs::path serviceLog = m_install.Root() / "late-service.log";
    Child service = StartDemoService(m_downPort, serviceLog);
    ASSERT_FALSE(WaitListeningPort(serviceLog).empty());
    const auto answering = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitMainPageShown(pid).has_value()) << "the main page never came back\n" << DebugText();
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - answering).count();
    RecordProperty("seconds_until_the_main_page_is_back", std::to_string(seconds));
    std::printf("the main page was back %.1f s after its service answered\n", seconds);
    EXPECT_EQ(Loads(base + "/index.html"), 1u) << "the page was loaded more than once";
    EXPECT_NE(AnsweringProbe().find("(scheduled)"), std::string::npos) << AnsweringProbe();
}

TEST_F(RecoveryJourney, AMainPageThatFailsInTheMiddleOfASessionComesBackByItself)
{
    const auto port = FreeLocalPort();
    ASSERT_TRUE(port.has_value());
    const std::string base = Base(*port);
    Child service = StartDemoService(*port, m_install.Root() / "service-1.log");
    ASSERT_FALSE(WaitListeningPort(m_install.Root() / "service-1.log").empty());
    ASSERT_TRUE(
        WriteHostFile(m_install.Folder(), base + "/index.html?watch", base + "/login.html", base + "/regist.html"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    ASSERT_TRUE(WaitFor([&] { return MainWindowViewable(pid); }, kReact)) << DebugText();

    // The service goes; the page moves on to the home page, which fails.
    service.Stop();
    ASSERT_TRUE(WaitFor([&] { return ErrorPagesShown() > 0; }, kReact)) << DebugText();
    ASSERT_TRUE(WaitProbes(1)) << DebugText();

    Child again = StartDemoService(*port, m_install.Root() / "service-2.log");
    ASSERT_FALSE(WaitListeningPort(m_install.Root() / "service-2.log").empty());
    ASSERT_TRUE(WaitMainPageShown(pid).has_value()) << "the home page never came back\n" << DebugText();
    EXPECT_EQ(Loads(base + "/index.html"), 1u);
    EXPECT_EQ(ErrorPagesShown(), 1u);
}

TEST_F(RecoveryJourney, TheLoginDialogsPageComesByItselfOnceItsServiceAnswers)
{
    ASSERT_NO_FATAL_FAILURE(OpenLoginDialogWithItsServiceDown());
    const pid_t pid = m_client.Pid();

    const fs::path serviceLog = m_install.Root() / "login-service.log";
    Child service = StartDemoService(m_loginPort, serviceLog);
    ASSERT_FALSE(WaitListeningPort(serviceLog).empty());
    EXPECT_TRUE(WaitFor([&] { return Loads(m_login) == 1; }, 20s)) << "the login page never came back\n" << DebugText();
    EXPECT_TRUE(ViewableNamed(pid, "Telvara 登录").has_value()) << "the dialog went";
    EXPECT_EQ(ErrorPagesShown("404SmallError.html"), 1u);
    EXPECT_EQ(ErrorPagesShown("404Error.html"), 0u) << "the main page was replaced";
}

TEST_F(RecoveryJourney, ClosingTheLoginDialogEndsTheRetryOfItsPage)
{
    ASSERT_NO_FATAL_FAILURE(OpenLoginDialogWithItsServiceDown());
    const pid_t pid = m_client.Pid();

    // The small error page's "✕", its first link (the second Tab reaches it, as the first takes the
    // keyboard into the dialog's page), closes the dialog.
    ASSERT_TRUE(WaitFor(
        [&] {
            FollowPageLink(*m_dialog, 2);
            return WaitFor([&] { return !ViewableNamed(pid, "Telvara 登录"); }, 2s);
        },
        kReact))
        << "the dialog stays";
    const size_t probes = Count(DebugText(), "page retry: probing");
    // A service answering now brings no page into a window nobody sees.
    const fs::path serviceLog = m_install.Root() / "login-service.log";
    Child service = StartDemoService(m_loginPort, serviceLog);
    ASSERT_FALSE(WaitListeningPort(serviceLog).empty());
    std::this_thread::sleep_for(kEarlyProbePeriod * 2 + 1s);
    EXPECT_EQ(Count(DebugText(), "page retry: probing"), probes) << DebugText();
    EXPECT_EQ(Loads(m_login), 0u);
    ExpectClientAlive();
}

TEST_F(RecoveryJourney, ASilentStartWhoseServiceIsDownShowsNothingAndHasTheRealPageWhenOpened)
{
    const auto enabled =
        CommandOutput(CtlPath() + " autorun enable >/dev/null 2>&1 && " + CtlPath() + " autorun status");
    ASSERT_TRUE(enabled.has_value() && enabled->find("enabled") == 0);
    const auto port = FreeLocalPort();
    ASSERT_TRUE(port.has_value());
    const std::string base = Base(*port);
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/index.html", base + "/login.html", base + "/regist.html"));

    m_client = StartClient();
    ASSERT_TRUE(m_client.Started());
    const pid_t pid = m_client.Pid();
    ASSERT_TRUE(WaitFor([&] { return ErrorPagesShown() > 0; }, kStartTimeout)) << DebugText();
    ASSERT_TRUE(WaitProbes(1));
    EXPECT_FALSE(MainWindowViewable(pid)) << "the failed start brought the window up";

    const fs::path serviceLog = m_install.Root() / "late-service.log";
    Child service = StartDemoService(*port, serviceLog);
    ASSERT_FALSE(WaitListeningPort(serviceLog).empty());
    ASSERT_TRUE(WaitFor([&] { return Loads(base + "/index.html") == 1; }, 20s)) << DebugText();
    EXPECT_FALSE(MainWindowViewable(pid)) << "the page's return brought the window up";

    // The user opens the window (a second start brings the first forward): the page is there.
    Child second = StartClient("second.log");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitExit(10s), std::optional<int>(0));
    EXPECT_TRUE(WaitMainPageShown(pid).has_value()) << "the window opened without the main page";
    EXPECT_EQ(Loads(base + "/index.html"), 1u);
}

TEST_F(RecoveryJourney, AWorkingPageIsLoadedOnceOverAMinuteOfRestAndAfterAWake)
{
    SystemBusMocks system(m_install.Root());
    ASSERT_TRUE(system.Ready()) << ReadText(m_install.Root() / "logind.log");
    ASSERT_TRUE(m_install.StartService());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    ASSERT_TRUE(WaitMainPageShown(pid).has_value());
    ASSERT_TRUE(WaitFor([&] { return DebugText().find("sleep watch: listening") != std::string::npos; }, kReact))
        << DebugText();

    std::this_thread::sleep_for(60s);
    ASSERT_TRUE(system.EmitWake());
    ASSERT_TRUE(WaitFor([&] { return DebugText().find("the machine woke from sleep") != std::string::npos; }, kReact));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(Loads(m_install.HomeLink()), 1u);
    EXPECT_EQ(Count(DebugText(), "page retry: probing"), 0u);
    EXPECT_TRUE(MainWindowViewable(pid));
}

class SystemBusJourney : public RecoveryJourney {
protected:
    void SetUp() override
    {
        RecoveryJourney::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_system = std::make_unique<SystemBusMocks>(m_install.Root());
        ASSERT_TRUE(m_system->Ready()) << ReadText(m_install.Root() / "logind.log")
                                       << ReadText(m_install.Root() / "networkmanager.log");
        // The network monitor follows the network manager on that bus.
        m_environment.Set("GIO_USE_NETWORK_MONITOR", "networkmanager");
        // The main page answers as a gateway whose service is down.
        m_pages.Add("/index.html", kKnownMainPage, 503);
        ASSERT_TRUE(WriteHostFile(m_install.Folder(), Home(), m_pages.Url("/login.html"), m_pages.Url("/regist.html")));
        m_client = StartClient();
        ASSERT_TRUE(m_client.Started());
        ASSERT_TRUE(WaitFor([&] { return ErrorPagesShown() > 0; }, kStartTimeout))
            << DebugText() << ReadText(ClientLog("client.log"));
        ASSERT_TRUE(WaitFor([&] { return DebugText().find("sleep watch: listening") != std::string::npos; }, kReact));
    }
    void TearDown() override
    {
        RecoveryJourney::TearDown();
        m_system.reset();
    }
    std::string Home() const { return m_pages.Url("/index.html"); }

    PageServer m_pages;
    std::unique_ptr<SystemBusMocks> m_system;
};

TEST_F(SystemBusJourney, AWakeChecksAFailedPageAtOnce)
{
    // Right after a scheduled probe has been answered the next one is seconds away; the wake
    // comes first.
    ASSERT_TRUE(WaitProbesAnswered(Count(DebugText(), "service probe:") + 1));
    m_pages.Add("/index.html", kKnownMainPage, 200);
    ASSERT_TRUE(m_system->EmitWake());
    ASSERT_TRUE(WaitFor([&] { return Loads(Home()) == 1; }, kReact)) << DebugText();
    EXPECT_NE(AnsweringProbe().find("(the machine woke)"), std::string::npos) << DebugText();
    EXPECT_TRUE(WaitMainPageShown(m_client.Pid()).has_value() || MainWindowViewable(m_client.Pid()));
}

TEST_F(SystemBusJourney, AStormOfWakeSignalsChecksEachPageOnceAndChangesNothingElse)
{
    const size_t getsBefore = static_cast<size_t>(m_pages.Requests("GET", "/index.html"));
    ASSERT_TRUE(WaitProbesAnswered(Count(DebugText(), "service probe:") + 1));
    ASSERT_TRUE(m_system->EmitWake(100));
    ASSERT_TRUE(WaitFor([&] { return Count(DebugText(), "the machine woke from sleep") == 100; }, kReact))
        << Count(DebugText(), "the machine woke from sleep");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(Count(DebugText(), "(the machine woke)"), 1u) << DebugText();
    EXPECT_EQ(static_cast<size_t>(m_pages.Requests("GET", "/index.html")), getsBefore) << "the page was reloaded";
    EXPECT_EQ(ErrorPagesShown(), 1u);
    ExpectClientAlive();
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));
}

TEST_F(SystemBusJourney, TheNetworkComingBackChecksAFailedPageAtOnce)
{
    ASSERT_TRUE(
        WaitFor([&] { return DebugText().find("network watch: GNetworkMonitorNM") != std::string::npos; }, kReact))
        << DebugText();
    ASSERT_TRUE(m_system->SetConnectivity(1)); // the network goes
    ASSERT_TRUE(WaitProbesAnswered(Count(DebugText(), "service probe:") + 1));
    m_pages.Add("/index.html", kKnownMainPage, 200);
    ASSERT_TRUE(m_system->SetConnectivity(4)); // and comes back
    ASSERT_TRUE(WaitFor([&] { return Loads(Home()) == 1; }, kReact)) << DebugText();
    EXPECT_NE(AnsweringProbe().find("(the network changed)"), std::string::npos) << DebugText();
}

// A port that accepts connections and never answers: the kernel completes them from the backlog
// of a socket that never accepts.
class SilentPort {
public:
    explicit SilentPort(int port) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        int yes = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listening = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_fd, 64) == 0;
    }
    ~SilentPort() { close(m_fd); }
    SilentPort(const SilentPort&) = delete;
    SilentPort& operator=(const SilentPort&) = delete;
    bool Listening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

TEST_F(RecoveryJourney, AServiceThatAcceptsAndNeverAnswersLeavesOneProbeAtATimeAndAResponsiveClient)
{
    ASSERT_NO_FATAL_FAILURE(StartWithTheMainServiceDown());
    ASSERT_TRUE(WaitProbes(1));

    // From now on the service's port takes connections and never says a word.
    SilentPort silent(m_downPort);
    ASSERT_TRUE(silent.Listening());
    const size_t before = Count(DebugText(), "service probe:");
    // Two probes run into their time-out.
    ASSERT_TRUE(WaitFor([&] { return Count(DebugText(), "service probe:") >= before + 2; }, 60s)) << DebugText();

    // Every probe ended before the next began.
    const std::string log = DebugText();
    size_t pending = 0;
    size_t most = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("page retry: probing") != std::string::npos)
            most = std::max(most, ++pending);
        else if (line.find("service probe:") != std::string::npos && pending > 0)
            --pending;
    }
    EXPECT_EQ(most, 1u) << log;
    EXPECT_EQ(ErrorPagesShown(), 1u);
    // The client still answers: a second start brings it forward and ends.
    Child second = StartClient("second.log");
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.WaitExit(10s), std::optional<int>(0));
    ExpectClientAlive();
}

} // namespace
} // namespace telvara::testing
