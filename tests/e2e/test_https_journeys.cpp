// Journeys of a service whose three links are https: start, sign-in and a page command on pages a
// test authority vouches for, and a certificate nobody vouches for ending on the local error page.
// The client trusts the test authority only inside its own mount namespace, where the
// authority's certificate stands in for the system's bundle; nothing else on the machine sees it.
#include "browser/logic/EventTraceLines.h"
#include "tests/e2e/JourneyFixture.h"
#include "tests/service/TestAuthority.h"

namespace telvara::testing {
namespace {

// The bundle the TLS library of the web engine reads (GnuTLS's system trust on Debian; it
// honours no variable of the environment that would name another).
const fs::path kSystemBundle = "/etc/ssl/certs/ca-certificates.crt";
const std::string kNavCancelMessage = "不能链接到您请求的功能页。可能暂时不可用。";

// Places inside the main window on the full-size local error page.
struct ErrorPlaces {
    static constexpr int kBackgroundX = 72, kBackgroundY = 200; // the page's pale field
    static constexpr int kIconX = 300, kIconY = 330;            // the pink disc of the "!" sign
};

class HttpsJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* tool : {"openssl", "unshare", "mount"}) {
            if (!HaveCommand(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        m_authority = std::make_unique<TestAuthority>(m_install.Root() / "tls");
        ASSERT_TRUE(m_authority->Made()) << "openssl could not make the test certificates";
        if (std::system(("unshare --mount --propagation private sh -c 'mount --bind \"$0\" " + kSystemBundle.string() +
                         " && cmp -s \"$0\" " + kSystemBundle.string() + "' '" + m_authority->Authority().string() +
                         "' >/dev/null 2>&1")
                            .c_str()) != 0)
            GTEST_SKIP() << "no private mount namespace here (it needs root)";
    }

    void TearDown() override
    {
        Journey::TearDown();
        // The machine's own trust never saw the test authority.
        if (m_authority && fs::exists(kSystemBundle)) {
            EXPECT_NE(ReadText(kSystemBundle), ReadText(m_authority->Authority()));
        }
    }

    // Starts the demo service over https with that certificate; its port, or none.
    std::optional<std::string> StartHttpsService(const fs::path& certificate, const fs::path& key)
    {
        const fs::path log = m_install.Root() / "https-service.log";
        m_pageReports = log;
        m_service =
            Child({std::string(TELVARA_BINARY_DIR) + "/telvara-demo-service", "--port", "0", "--root",
                   std::string(TELVARA_SOURCE_DIR) + "/service/www", "--tls", certificate.string(), key.string()},
                  log);
        const std::string port = WaitListeningPort(log);
        if (port.empty())
            return std::nullopt;
        return port;
    }
    bool UseHttpsLinks(const std::string& port)
    {
        const std::string base = "https://127.0.0.1:" + port;
        return WriteHostFile(m_install.Folder(), base + "/index.html", base + "/login.html", base + "/regist.html");
    }
    // The client in a mount namespace of its own that trusts the test authority alone. Both
    // programs in between replace themselves, so the client keeps the process id started here.
    void StartTrustingClient()
    {
        m_client = Child({"unshare", "--mount", "--propagation", "private", "sh", "-c",
                          "mount --bind \"$0\" " + kSystemBundle.string() + " && exec \"$1\"",
                          m_authority->Authority().string(), (m_install.Folder() / "telvara").string()},
                         ClientLog("client.log"));
        ASSERT_TRUE(m_client.Started());
    }

    bool ErrorPageShown(const XWindowInfo& main)
    {
        const auto field = m_screen->Pixel(main.x + ErrorPlaces::kBackgroundX, main.y + ErrorPlaces::kBackgroundY);
        const auto disc = m_screen->Pixel(main.x + ErrorPlaces::kIconX, main.y + ErrorPlaces::kIconY);
        return field && disc && field->Near(Rgb{238, 242, 247}, 10) && disc->Near(Rgb{253, 236, 234}, 12);
    }

    // Opens the login dialog from the main page's button, signs in as the demo user with
    // "remember" on, and waits for the dialog to close.
    void SignIn(const XWindowInfo& main)
    {
        std::optional<XWindowInfo> dialog;
        ASSERT_TRUE(ClickMainPageElement(main, "btnOpenLogin"));
        ASSERT_TRUE(WaitLoginPagePainted(dialog, kReact)) << "the login button did not open the login page";
        ASSERT_TRUE(ClickLoginPageElement(*dialog, "userName"));
        ASSERT_EQ(Xdotool("key ctrl+a BackSpace type --delay 30 demo"), 0);
        ASSERT_TRUE(ClickLoginPageElement(*dialog, "password"));
        ASSERT_EQ(Xdotool("key ctrl+a BackSpace type --delay 30 demo123"), 0);
        const auto remember = [&] { return LoginPageBoxTicked(*dialog, "remember"); };
        for (int attempt = 0; attempt < 2 && !remember(); ++attempt) {
            ASSERT_TRUE(ClickLoginPageElement(*dialog, "remember"));
            WaitFor(remember, 5s);
        }
        ASSERT_TRUE(ClickLoginPageElement(*dialog, "btnLogin"));
        ASSERT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "Telvara 登录"); }, kReact))
            << "the login dialog stayed open";
    }

    std::unique_ptr<TestAuthority> m_authority;
    Child m_service;
};

TEST_F(HttpsJourney, StartSignInAndCommandsWorkOverHttps)
{
    const auto port = StartHttpsService(m_authority->ServerCertificate(), m_authority->ServerKey());
    ASSERT_TRUE(port.has_value()) << "the https service did not start";
    ASSERT_TRUE(UseHttpsLinks(*port));
    ASSERT_NO_FATAL_FAILURE(StartTrustingClient());
    ASSERT_TRUE(WaitReady()) << ReadText(ClientLog("client.log"));
    const auto main = WaitMainPageShown(m_client.Pid());
    ASSERT_TRUE(main.has_value()) << "the https main page was not shown";

    // "$LOGIN_OK" from the https login page stores the account; the main page learns of it.
    ASSERT_NO_FATAL_FAILURE(SignIn(*main));
    std::map<std::string, std::string> settings;
    EXPECT_TRUE(WaitFor(
        [&] {
            settings = StoredSettings(m_install.Folder());
            return settings["memberUser"] == "demo";
        },
        kReact))
        << "the sign-in command did not reach the client";
    EXPECT_EQ(settings["memberPass"], "demo123");

    // The login button itself is the main page's command "$OPEN_LOGIN"; nothing was refused.
    const std::string log = ReadText(ClientLog("client.log"));
    EXPECT_EQ(log.find(kRefusedCommandNotice), std::string::npos) << log;
    EXPECT_TRUE(ErrorPageMessages(ReadText(DebugLog()), "404Error.html").empty()) << "an error page was shown";
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));
}

TEST_F(HttpsJourney, CertificateNobodyVouchesForEndsOnTheLocalErrorPage)
{
    const auto port = StartHttpsService(m_authority->StrangerCertificate(), m_authority->StrangerKey());
    ASSERT_TRUE(port.has_value()) << "the https service did not start";
    ASSERT_TRUE(UseHttpsLinks(*port));
    ASSERT_NO_FATAL_FAILURE(StartTrustingClient());
    const pid_t pid = m_client.Pid();

    std::optional<XWindowInfo> main;
    ASSERT_TRUE(WaitFor(
        [&] {
            main = MainWindow(pid);
            return main && main->viewable && ErrorPageShown(*main);
        },
        kReact))
        << "the main window did not show the local error page\n"
        << ReadText(ClientLog("client.log"));
    std::vector<std::string> messages;
    EXPECT_TRUE(WaitFor(
        [&] {
            messages = ErrorPageMessages(ReadText(DebugLog()), "404Error.html");
            return !messages.empty();
        },
        kReact));
    EXPECT_EQ(messages, std::vector<std::string>{kNavCancelMessage});
    // The page itself never shows, and nothing offers to go on to it: no dialog besides the main
    // window, and the error page stays.
    auto nav = m_screen->Pixel(main->x + MainPlaces::kNavX, main->y + MainPlaces::kNavY);
    EXPECT_FALSE(nav && IsNavigationBand(*nav)) << "the main page was shown";
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
                if (w.viewable && w.id != main->id && IsDialog(w))
                    return false;
            }
            return true;
        },
        kReact))
        << "a window besides the main window stays up";
    EXPECT_FALSE(ViewableNamed(pid, "提示信息").has_value());
    // Read where the window is now and give a frame being drawn its time: the check is that the
    // error page is what the window still shows, not the timing of one screen read.
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto now = MainWindow(pid);
            return now && now->viewable && ErrorPageShown(*now);
        },
        kReact))
        << "the local error page did not stay";
    EXPECT_TRUE(ProcessAlive(pid));
}

} // namespace
} // namespace telvara::testing
