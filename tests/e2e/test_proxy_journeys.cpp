// Journeys behind an office proxy of the test's own: the environment's proxy serves the main
// page, telvara-ctl proxy set applies without a restart, and a proxy that asks for a password is
// answered from the URL or through the client's prompt, which the main window stands behind.
#include "tests/e2e/JourneyFixture.h"

namespace telvara::testing {
namespace {

// The prompt's title, as the client names it.
constexpr const char* kPromptTitle = "代理服务器登录";
constexpr const char* kPassword = "s3cret-Proxy";

class ProxyJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!HaveCommand("python3"))
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(m_install.StartService());
        // The main page lives under a name only the proxy resolves; the dialogs' pages stay on
        // 127.0.0.1, which never goes through a proxy.
        const std::string& home = m_install.HomeLink();
        const std::string base = home.substr(0, home.rfind('/'));
        m_port = std::stoi(base.substr(base.rfind(':') + 1));
        m_home = "http://svc.example:" + std::to_string(m_port) + "/index.html";
        ASSERT_TRUE(WriteHostFile(m_install.Folder(), m_home, base + "/login.html", base + "/regist.html"));
    }
    void TearDown() override
    {
        m_proxy.Stop();
        Journey::TearDown();
    }

    // The test's proxy: names under .example go to the demo service; every request is logged.
    void StartProxy(const std::vector<std::string>& options = {})
    {
        const fs::path portFile = m_install.Root() / "proxy.port";
        std::vector<std::string> argv{
            "python3",       std::string(TELVARA_SOURCE_DIR) + "/tests/support/forward_proxy.py",
            "--port-file",   portFile.string(),
            "--log",         ProxyLog().string(),
            "--target-port", std::to_string(m_port)};
        argv.insert(argv.end(), options.begin(), options.end());
        m_proxy = Child(argv, m_install.Root() / "proxy.out");
        ASSERT_TRUE(WaitFor([&] { return fs::exists(portFile); }, 10s));
        m_proxyUrl = "http://127.0.0.1:" + ReadText(portFile);
    }
    fs::path ProxyLog() const { return m_install.Root() / "proxy.log"; }
    bool ProxyServedHome() const
    {
        return ReadText(ProxyLog()).find("GET " + m_home + " forwarded") != std::string::npos;
    }
    int Ctl(const std::string& arguments)
    {
        return std::system(
            (CtlPath() + " " + arguments + " >>'" + (m_install.Root() / "ctl.log").string() + "' 2>&1").c_str());
    }
    // Whether the client committed the login page (its navigation trace dumps each address).
    bool LoadedLoginPage()
    {
        for (const std::string& address : DumpedAddresses(ReadText(DebugLog()))) {
            if (address.find("127.0.0.1:" + std::to_string(m_port) + "/login.html") != std::string::npos)
                return true;
        }
        return false;
    }
    // What the client wrote anywhere a person or a developer could read it.
    std::string EverythingLogged() { return ReadText(ClientLog("client.log")) + ReadText(DebugLog()); }

    int m_port = 0;
    std::string m_home;
    std::string m_proxyUrl;
    Child m_proxy;
};

TEST_F(ProxyJourney, TheEnvironmentsProxyServesTheMainPageWhileLoopbackGoesDirect)
{
    ASSERT_NO_FATAL_FAILURE(StartProxy());
    m_environment.Set("http_proxy", m_proxyUrl);
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    ASSERT_TRUE(WaitMainPageShown(m_client.Pid()).has_value()) << "the main page never showed";
    EXPECT_TRUE(ProxyServedHome()) << ReadText(ProxyLog());
    // The login page on 127.0.0.1 loads without the proxy.
    auto main = MainWindow(m_client.Pid());
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(ClickMainPageElement(*main, "btnOpenLogin"));
    ASSERT_TRUE(WaitFor([&] { return ViewableNamed(m_client.Pid(), "Telvara 登录").has_value(); }, kReact));
    ASSERT_TRUE(WaitFor([&] { return LoadedLoginPage(); }, kReact));
    EXPECT_EQ(ReadText(ProxyLog()).find("127.0.0.1"), std::string::npos) << ReadText(ProxyLog());
}

TEST_F(ProxyJourney, ADamagedProxyEntryCountsAsSystemAndIsToldOnce)
{
    ASSERT_NO_FATAL_FAILURE(StartProxy());
    fs::create_directories(m_install.Root() / "config-home" / "telvara");
    WriteText(m_install.Root() / "config-home" / "telvara" / "proxy.ini",
              "[proxy]\nmode=custom\nurl=gopher://old.example\n");
    m_environment.Set("http_proxy", m_proxyUrl);
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    ASSERT_TRUE(WaitMainPageShown(m_client.Pid()).has_value()) << "the main page never showed";
    EXPECT_TRUE(ProxyServedHome());
    // Every navigation reads the entry again; it is told once.
    auto main = MainWindow(m_client.Pid());
    ASSERT_TRUE(main.has_value());
    ASSERT_TRUE(ClickMainPageElement(*main, "btnOpenLogin"));
    ASSERT_TRUE(WaitFor([&] { return LoadedLoginPage(); }, kReact));
    const std::string told = ReadText(ClientLog("client.log"));
    size_t count = 0;
    for (size_t at = told.find("proxy entry is damaged"); at != std::string::npos;
         at = told.find("proxy entry is damaged", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << told;
}

TEST_F(ProxyJourney, ProxySetAppliesAtTheNextNavigationWithoutARestart)
{
    ASSERT_NO_FATAL_FAILURE(StartProxy());
    m_client = StartClient();
    ASSERT_TRUE(m_client.Started());
    const pid_t pid = m_client.Pid();
    // Without a proxy the service's name does not resolve: the main window shows the error page.
    ASSERT_TRUE(
        WaitFor([&] { return !ErrorPageMessages(ReadText(DebugLog()), "404Error.html").empty(); }, kStartTimeout));
    std::optional<XWindowInfo> main;
    ASSERT_TRUE(WaitFor([&] { return (main = MainWindow(pid)) && main->viewable; }, kReact));
    EXPECT_FALSE(ProxyServedHome());

    ASSERT_EQ(Ctl("proxy set " + m_proxyUrl + " --bypass intranet.example"), 0);
    // The error page's "重新加载" navigates to the main page again, now through the proxy.
    ASSERT_TRUE(WaitFor(
        [&] {
            FollowPageLink(*main);
            return WaitFor([&] { return ProxyServedHome(); }, 3s);
        },
        kReact))
        << ReadText(ProxyLog());
    EXPECT_TRUE(WaitMainPageShown(pid).has_value());
    EXPECT_TRUE(ProcessAlive(pid));
}

TEST_F(ProxyJourney, CredentialsInTheProxyUrlPassWithoutAPrompt)
{
    ASSERT_NO_FATAL_FAILURE(StartProxy({"--auth", std::string("ann:") + kPassword}));
    const std::string withCredentials = "http://ann:" + std::string(kPassword) + "@" + m_proxyUrl.substr(7);
    ASSERT_EQ(Ctl("proxy set " + withCredentials), 0);
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    ASSERT_TRUE(WaitMainPageShown(m_client.Pid()).has_value()) << "the main page never showed";
    EXPECT_NE(ReadText(ProxyLog()).find(" 407"), std::string::npos);
    EXPECT_TRUE(ProxyServedHome());
    EXPECT_FALSE(ViewableNamed(m_client.Pid(), kPromptTitle).has_value());
    EXPECT_EQ(EverythingLogged().find(kPassword), std::string::npos);
    EXPECT_EQ(ReadText(m_install.Root() / "ctl.log").find(kPassword), std::string::npos);
}

TEST_F(ProxyJourney, APromptAtStartUpStandsBeforeTheMainWindowAndTheRightPasswordLoadsThePage)
{
    ASSERT_NO_FATAL_FAILURE(StartProxy({"--auth", std::string("ann:") + kPassword}));
    ASSERT_EQ(Ctl("proxy set " + m_proxyUrl), 0);
    m_client = StartClient();
    ASSERT_TRUE(m_client.Started());
    const pid_t pid = m_client.Pid();
    std::optional<XWindowInfo> prompt;
    ASSERT_TRUE(WaitFor([&] { return (prompt = ViewableNamed(pid, kPromptTitle)).has_value(); }, kStartTimeout))
        << "no password prompt";
    // The start-up window gave way to the main window: the client does not look hung.
    EXPECT_TRUE(WaitFor([&] { return MainWindowViewable(pid); }, kReact));
    EXPECT_TRUE(WaitStartupWindowGone(pid));

    // The name field has the focus; Return presses OK.
    ASSERT_EQ(Xdotool("mousemove " + Point(prompt->CentreX(), prompt->CentreY())), 0);
    ASSERT_EQ(Xdotool("type --delay 30 ann"), 0);
    ASSERT_EQ(Xdotool("key Tab"), 0);
    ASSERT_EQ(Xdotool(std::string("type --delay 30 ") + kPassword), 0);
    ASSERT_EQ(Xdotool("key Return"), 0);
    ASSERT_TRUE(WaitMainPageShown(pid).has_value()) << ReadText(ProxyLog());
    EXPECT_FALSE(ViewableNamed(pid, kPromptTitle).has_value());
    EXPECT_TRUE(ProxyServedHome());
    // The password is in no log and no file of the user's configuration.
    EXPECT_EQ(EverythingLogged().find(kPassword), std::string::npos);
    EXPECT_EQ(ReadText(m_install.Root() / "config-home" / "telvara" / "proxy.ini").find(kPassword), std::string::npos);
}

} // namespace
} // namespace telvara::testing
