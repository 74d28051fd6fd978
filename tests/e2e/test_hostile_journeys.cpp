// Journeys with hostile pages (the test pages under service/www/hostile): a flood of new windows,
// 10 MB titles, commands from another origin, and script and markup injected through every text
// the client hands to a page. The client must stay up and answering, and run nothing it was fed.
#include "browser/logic/EventTraceLines.h"
#include "tests/e2e/JourneyFixture.h"

#include "platform/webview/PopupLimit.h"
#include "tests/support/IniFile.h"

namespace telvara::testing {
namespace {

// The hostile texts of service/www/hostile/hostile-texts.js, byte for byte.
const std::string kUser = "q'uote\"s \\back\\slash </script><script>window.__injected='user'</script>\n"
                          "');window.__injected='user2';//";
const std::string kPass = "\"+(window.__injected='pass')+\"\r\n${window.__injected='pass2'}`\\\u2028\u2029"
                          "<img src=x onerror=\"window.__injected='pass3'\">";
const std::string kExternalId = "\\');window.__injected='uid';//\\u0027";
const std::string kLoginType = "1';window.__injected='type';'";
// A hand-off record holds at most 99 bytes of text.
const std::string kHandoff = "');window.__injected='handoff';//\"</script>\\\n${1}";

// The journey's second demo service: pages on another port are another origin.
class OtherService {
public:
    explicit OtherService(const fs::path& log)
        : m_child({std::string(TELVARA_BINARY_DIR) + "/telvara-demo-service", "--port", "0", "--root",
                   std::string(TELVARA_SOURCE_DIR) + "/service/www"},
                  log),
          m_port(WaitListeningPort(log, kReact))
    {
    }
    const std::string& Port() const { return m_port; }

private:
    Child m_child;
    std::string m_port;
};

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// A page's report "hostile:name:a,b&name:c": each name with its decoded list of texts (an empty
// list reads as one empty text).
using Report = std::map<std::string, std::vector<std::string>>;

std::optional<Report> ParseReport(const std::string& text)
{
    if (text.rfind("hostile:", 0) != 0)
        return std::nullopt;
    Report report;
    for (const std::string& part : Split(text.substr(8), '&')) {
        const auto colon = part.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        std::vector<std::string> values;
        for (const std::string& value : Split(part.substr(colon + 1), ','))
            values.push_back(PercentDecoded(value));
        report[part.substr(0, colon)] = values;
    }
    return report;
}

// Every byte but letters and digits as %XX, so the text can stand in a path.
std::string PercentEncoded(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            encoded += static_cast<char>(c);
            continue;
        }
        encoded += '%';
        encoded += kHex[c >> 4];
        encoded += kHex[c & 15];
    }
    return encoded;
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class HostileJourney : public Journey {
protected:
    // Starts the demo service and points the installation's main page (and login page) at pages of it.
    void UsePages(const std::string& home, const std::string& login = "/login.html")
    {
        ASSERT_TRUE(m_install.StartService());
        const std::string base = m_install.HomeLink().substr(0, m_install.HomeLink().rfind('/'));
        ASSERT_EQ(RunCtl({"host", "make", "--home", base + home, "--login", base + login, "--regedit",
                          base + "/regist.html", "--out", (m_install.Folder() / "host.dat").string()}),
                  std::optional<std::string>(""));
    }

    // Runs telvara-ctl without a shell, so any text is one argument; its output, or none on failure.
    std::optional<std::string> RunCtl(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{CtlPath()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        const fs::path output = m_install.Root() / ("ctl-" + std::to_string(++m_ctlRuns) + ".out");
        Child ctl(argv, output);
        if (ctl.WaitExit(10s) != std::optional<int>(0))
            return std::nullopt;
        return ReadText(output);
    }
    // The plain text of a credential stored in setting.ini.
    std::optional<std::string> StoredCredential(const std::string& key)
    {
        const auto letters = IniValue(m_install.SettingFile(), "Setting", key);
        if (!letters)
            return std::nullopt;
        if (letters->empty())
            return std::string();
        auto plain = RunCtl({"decipher", *letters});
        if (!plain || plain->empty() || plain->back() != '\n')
            return std::nullopt;
        plain->pop_back();
        return plain;
    }
    // Writes a remembered account into setting.ini the way the client stores it.
    void RememberAccount(const std::string& user, const std::string& password)
    {
        const std::pair<std::string, std::string> credentials[] = {{"memberUser", user}, {"memberPass", password}};
        for (const auto& [key, plain] : credentials) {
            auto letters = RunCtl({"encipher", plain});
            ASSERT_TRUE(letters && !letters->empty()) << "telvara-ctl could not encipher";
            letters->pop_back();
            ASSERT_TRUE(IniValue(m_install.SettingFile(), "Setting", key).has_value()) << key;
            ASSERT_TRUE(SetIniValue(m_install.SettingFile(), "Setting", key, *letters)) << key;
        }
    }

    // The report a test page hands over through the exit choice stored in setting.ini.
    std::optional<Report> WaitReport(const std::string& key = "tipAgain")
    {
        std::optional<Report> report;
        WaitFor(
            [&] {
                const auto value =
                    key == "tipAgain" ? IniValue(m_install.SettingFile(), "Setting", key) : StoredCredential(key);
                return value && (report = ParseReport(*value)).has_value();
            },
            20s);
        return report;
    }

    std::string ClientOutput() const { return ReadText(ClientLog("client.log")); }

    // The windows pages opened: shown top-level windows of the client at the pop-up's size.
    int OpenPopups(pid_t pid)
    {
        int count = 0;
        for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
            if (w.viewable && w.width == 800 && w.height == 600)
                ++count;
        }
        return count;
    }

    // The local error page in the main window: its light field around the white message box.
    bool ErrorPageShown(const XWindowInfo& main)
    {
        auto field = m_screen->Pixel(main.x + 150, main.y + 600);
        auto box = m_screen->Pixel(main.x + 650, main.y + 470);
        return field && box && field->Near(Rgb{238, 242, 247}, 6) && box->Near(Rgb{255, 255, 255}, 4);
    }
    // Dark pixels of the message lines in the error page's box.
    int ErrorMessageInk(const XWindowInfo& main)
    {
        return m_screen->DarkPixels(main.x + 370, main.y + 318, 330, 64, 450);
    }
    // Chooses the error page's first link, "重新加载", from the keyboard: a long message moves it.
    bool Retry(const XWindowInfo& main) { return FollowPageLink(main); }

    // The client still takes a click on its caption: the close button brings up the exit box.
    void ExpectExitBoxFromCaption(const XWindowInfo& main)
    {
        ASSERT_TRUE(ClickCaptionButton(main, CaptionButton::Close));
        EXPECT_TRUE(WaitFor([&] { return ViewableNamed(m_client.Pid(), "提示信息").has_value(); }, kReact))
            << "the caption's close button brought up no exit box";
    }

    int m_ctlRuns = 0;
};

TEST_F(HostileJourney, WindowFloodIsBoundedAndTheClientKeepsAnswering)
{
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/flood.html"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();

    // The page asks for 300 windows, then for "$SYS_BTN_HELP"; the answer reaches it and it reports.
    auto report = WaitReport();
    ASSERT_TRUE(report.has_value()) << "the flooding page never heard back from the client\n" << ClientOutput();
    EXPECT_EQ((*report)["flood"], std::vector<std::string>{"300"});
    ASSERT_EQ((*report)["autorun"].size(), 1u);

    // The windows the page got settle at the bound; the rest were refused and said so.
    int popups = -1;
    EXPECT_TRUE(WaitFor(
        [&] {
            const int now = OpenPopups(pid);
            const bool settled = now == popups;
            popups = now;
            return settled && now == kMaxPopupWindows;
        },
        15s))
        << popups << " windows are open";
    EXPECT_EQ(Occurrences(ClientOutput(), "refused a new window"), static_cast<size_t>(300 - kMaxPopupWindows));
    // The windows share the client's one web process; no request brought another.
    EXPECT_EQ(ChildrenNamed(pid, kWebProcessName).size(), 1u);
    EXPECT_EQ(ChildrenNamed(pid, kNetworkProcessName).size(), 1u);

    // The report went through the exit choice "keep running": the main window went to the tray,
    // and the tray brings it back with its page.
    std::optional<XWindowInfo> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon(pid)).has_value(); }, 10s)) << "no tray icon";
    EXPECT_TRUE(WaitFor([&] { return !MainWindowViewable(pid); }, kReact));
    ASSERT_EQ(Xdotool("mousemove " + Point(icon->CentreX(), icon->CentreY()) + " click --repeat 2 --delay 80 1"), 0);
    EXPECT_TRUE(WaitFor([&] { return MainWindowViewable(pid); }, 10s)) << "the tray did not bring the window back";
    EXPECT_TRUE(ProcessAlive(pid));
}

// The web process ending under the page (a crash; here it is killed) leaves the local error page,
// and the page's "重新加载" brings the main page back in a new web process.
TEST_F(HostileJourney, AWebProcessThatDiesLeavesTheErrorPageAndAReloadBringsThePageBack)
{
    ASSERT_NO_FATAL_FAILURE(UsePages("/index.html"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    auto main = WaitMainPageShown(pid);
    ASSERT_TRUE(main.has_value()) << "the main page was not shown";
    const std::vector<pid_t> web = ChildrenNamed(pid, kWebProcessName);
    ASSERT_EQ(web.size(), 1u);
    ASSERT_EQ(kill(web.front(), SIGKILL), 0);

    EXPECT_TRUE(WaitFor([&] { return ErrorPageShown(*main); }, kReact)) << "no error page after the web process died";
    EXPECT_EQ(ErrorPageMessages(ReadText(DebugLog()), "404Error.html"),
              std::vector<std::string>{"您要访问的功能页有问题，无法显示。"});
    EXPECT_NE(ClientOutput().find("ended: it crashed"), std::string::npos) << ClientOutput();

    ASSERT_TRUE(Retry(*main));
    EXPECT_TRUE(WaitMainPageShown(pid).has_value()) << "the reload did not bring the main page back";
    EXPECT_TRUE(ProcessAlive(pid));
    const std::vector<pid_t> now = ChildrenNamed(pid, kWebProcessName);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now.front(), web.front());
    ExpectExitBoxFromCaption(*main);
}

TEST_F(HostileJourney, TenMegabyteTitlesLeaveTheClientWorking)
{
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/title.html"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();

    // A 10 MB title, a question answered, then a 10 MB title with error words: the error page.
    std::optional<XWindowInfo> main;
    ASSERT_TRUE(WaitFor([&] { return (main = MainWindow(pid)) && main->viewable && ErrorPageShown(*main); }, 30s))
        << "the error title did not bring up the local error page\n"
        << ClientOutput();
    EXPECT_GT(ErrorMessageInk(*main), 200) << "the error page shows no message";
    // The window keeps its own short caption, whatever the page calls itself.
    EXPECT_EQ(main->name, "Telvara");

    // Back to the page from the error page's retry link; the page asks again and reports.
    ASSERT_TRUE(Retry(*main));
    auto report = WaitReport();
    ASSERT_TRUE(report.has_value()) << "the page did not hear back after the error page\n" << ClientOutput();
    EXPECT_EQ((*report)["title"], std::vector<std::string>{"answered-before-and-after-the-error-page"});
    EXPECT_TRUE(ProcessAlive(pid));
}

TEST_F(HostileJourney, MarkupInAnErrorTitleIsShownAsTextAndRunsNothing)
{
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/markup-title.html"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();

    // The title holds a covering magenta block, an image whose error handler would minimise the
    // window through "$SYS_BTN_MIN", and that command word itself.
    std::optional<XWindowInfo> main;
    ASSERT_TRUE(WaitFor([&] { return (main = MainWindow(pid)) && main->viewable && ErrorPageShown(*main); }, 20s))
        << "the markup title did not bring up the local error page\n"
        << ClientOutput();
    EXPECT_TRUE(WaitFor([&] { return ErrorMessageInk(*main) > 200; }, kReact)) << "the markup is not shown as text";
    int magenta = 0;
    for (const Rgb& c : m_screen->Area(main->x + 10, main->y + 100, main->width - 20, main->height - 110)) {
        if (c.Near(Rgb{255, 0, 255}, 30))
            ++magenta;
    }
    EXPECT_EQ(magenta, 0) << "the title's markup was rendered";

    // The client answers its caption while the error page stays up: nothing minimised the window.
    ASSERT_NO_FATAL_FAILURE(ExpectExitBoxFromCaption(*main));
    EXPECT_TRUE(MainWindowViewable(pid));
    EXPECT_TRUE(ErrorPageShown(*main));
}

// A page of another origin tries to end the client (its exit choice asks to leave), to close and
// to minimise it, then turns orange: as the main page the trusted page left for, and as a frame of
// the trusted main page, whose command words then land on the frame's own origin.
struct ForeignPage {
    const char* name;
    const char* trustedPage; // takes the other service's port as its query
    int orangeX, orangeY;    // a point of the window the foreign page paints orange when done
    const char* refusedFrom; // how the refusal names the page it came from
};

class ForeignCommandJourney : public HostileJourney, public ::testing::WithParamInterface<ForeignPage> {};

TEST_P(ForeignCommandJourney, CommandsFromAnotherOriginAreRefused)
{
    const ForeignPage& c = GetParam();
    OtherService other(m_install.Root() / "other-service.log");
    ASSERT_FALSE(other.Port().empty()) << "the second demo service did not start";
    ASSERT_NO_FATAL_FAILURE(UsePages(std::string(c.trustedPage) + "?" + other.Port()));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();

    std::optional<XWindowInfo> main;
    ASSERT_TRUE(WaitFor(
        [&] {
            main = MainWindow(pid);
            auto page = main ? m_screen->Pixel(main->x + c.orangeX, main->y + c.orangeY) : std::nullopt;
            return page && page->Near(Rgb{0xe7, 0x6f, 0x51}, 10);
        },
        20s))
        << "the foreign page did not finish its attempts\n"
        << ClientOutput();
    EXPECT_TRUE(WaitFor([&] { return Occurrences(ClientOutput(), kRefusedCommandNotice) >= 4; }, kReact))
        << ClientOutput();
    for (const char* word : {"$EXIT_BTN_OK", "$SYS_BTN_CLOSE_LOCAL", "$SYS_BTN_CLOSE", "$SYS_BTN_MIN"}) {
        EXPECT_NE(ClientOutput().find(std::string(kRefusedCommandNotice) + " http://127.0.0.1:" + other.Port() +
                                      "/hostile/" + word + c.refusedFrom),
                  std::string::npos)
            << word;
    }
    EXPECT_TRUE(ProcessAlive(pid));
    EXPECT_FALSE(ViewableNamed(pid, "提示信息").has_value()) << "an exit box came up";
    EXPECT_TRUE(MainWindowViewable(pid));
    EXPECT_FALSE(IniValue(m_install.SettingFile(), "Setting", "tipAgain").has_value()) << "the exit choice was stored";
    EXPECT_FALSE(TrayIcon(pid).has_value()) << "the exit choice sent the window to the tray";

    ASSERT_NO_FATAL_FAILURE(ExpectExitBoxFromCaption(*main));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ForeignCommandJourney,
    ::testing::Values(ForeignPage{"MainPage", "/hostile/trusted.html", 500, 400, " from the untrusted page"},
                      ForeignPage{"FrameOfTheMainPage", "/hostile/trusted-frame.html", 340, 380, " from "}),
    [](const ::testing::TestParamInfo<ForeignPage>& info) { return std::string(info.param.name); });

// A trusted main page holds frames of another origin that each try to send a command in one
// address form (foreign-form.html): relative, absolute to the trusted host with and without a
// Referer, javascript: (navigating, and returning a text), data:, app:, the top window's address
// and a new window. Beside them, the page sends a command of its own and its inner frame
// "divIframe" checks an external account and takes a hand-off; those run.
TEST_F(HostileJourney, ForeignFramesRunNoCommandInAnyAddressFormWhileThePageAndItsInnerFrameDo)
{
    OtherService other(m_install.Root() / "other-service.log");
    ASSERT_FALSE(other.Port().empty()) << "the second demo service did not start";
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/frames-forms.html?" + other.Port()));
    IconifyRequests iconify;
    ASSERT_TRUE(iconify.Open());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    std::optional<XWindowInfo> main;
    ASSERT_TRUE(WaitFor([&] { return (main = MainWindow(pid)).has_value(); }, kReact)) << "no main window";
    ASSERT_TRUE(
        RunCtl({"send", "handoff", "3", "FRAME-HANDOFF", "--install", m_install.Folder().string()}).has_value());

    auto report = WaitReport();
    ASSERT_TRUE(report.has_value()) << "the page never reported\n" << ClientOutput();
    EXPECT_EQ((*report)["ready"], std::vector<std::string>{"9"}) << "not every foreign frame tried";
    EXPECT_EQ((*report)["autorun"].size(), 1u) << "the page's own command did not run";
    ASSERT_EQ((*report)["verify"].size(), 1u) << "the inner frame's command did not run";
    EXPECT_FALSE((*report)["verify"][0].empty());
    EXPECT_EQ((*report)["handoff"], std::vector<std::string>{"FRAME-HANDOFF"});

    // Every form that reached the client as a navigation was refused; the text a javascript:
    // address returns replaces the frame's document and never reaches it at all.
    const std::string home = m_install.HomeLink();
    const std::string trusted = home.substr(0, home.find('/', 7) + 1);
    const std::string output = ClientOutput();
    const std::string refused[] = {"http://127.0.0.1:" + other.Port() + "/hostile/$SYS_BTN_MIN",
                                   trusted + "$SYS_BTN_ZOOM",
                                   trusted + "$EXIT_BTN_OK",
                                   trusted + "$SYS_BTN_CLOSE",
                                   "data:text/html,$SYS_BTN_CLOSE_LOCAL",
                                   "app:link1",
                                   trusted + "$SYS_BTN_MIN",
                                   trusted + "$OPEN_LOGIN"};
    for (const std::string& address : refused)
        EXPECT_NE(output.find(std::string(kRefusedCommandNotice) + " " + address + " from "), std::string::npos)
            << address << "\n"
            << output;
    EXPECT_EQ(output.find(std::string(kRefusedCommandNotice) + " " + trusted + "hostile/"), std::string::npos)
        << "a command of the trusted page or its inner frame was refused\n"
        << output;

    // Nothing any of them asks for happened: the client runs, asked nothing, stored the page's
    // own exit choice only, and was neither minimised nor left without its window in the tray.
    EXPECT_TRUE(ProcessAlive(pid));
    EXPECT_FALSE(iconify.Seen(main->id)) << "a foreign command minimised the window";
    EXPECT_FALSE(ViewableNamed(pid, "提示信息").has_value()) << "a foreign command asked to exit";
    EXPECT_FALSE(ViewableNamed(pid, "Telvara 登录").has_value()) << "a foreign command opened the login window";
    EXPECT_TRUE(WaitFor([&] { return TrayIcon(pid).has_value(); }, 10s)) << "the page's exit choice left no tray icon";
}

TEST_F(HostileJourney, InjectedTextsReachTheMainPageExactlyAndNeverRun)
{
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/inject-main.html"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    // The inner frame gets a hostile hand-off while the page signs in with its hostile fields.
    ASSERT_TRUE(RunCtl({"send", "handoff", "3", kHandoff, "--install", m_install.Folder().string()}).has_value());

    auto report = WaitReport();
    ASSERT_TRUE(report.has_value()) << "the page never reported\n" << ClientOutput();
    EXPECT_EQ((*report)["login"], (std::vector<std::string>{"1", kExternalId, kUser}));
    EXPECT_EQ((*report)["main"], (std::vector<std::string>{kUser, kPass, "1", "1"}));
    EXPECT_EQ((*report)["handoff"], std::vector<std::string>{kHandoff});
    EXPECT_EQ((*report)["calls"], std::vector<std::string>{"1"});
    EXPECT_EQ((*report)["injected"], (std::vector<std::string>{"", ""})) << "a hostile text ran as script";

    // What was stored is what the page sent.
    EXPECT_EQ(StoredCredential("memberUser"), kUser);
    EXPECT_EQ(StoredCredential("memberPass"), kPass);
    EXPECT_EQ(StoredCredential("memberUID"), kExternalId);
    EXPECT_EQ(IniValue(m_install.SettingFile(), "Setting", "memberLoginType"), kLoginType);
    EXPECT_TRUE(WaitFor([&] { return TrayIcon(pid).has_value(); }, 10s)) << "the exit choice left no tray icon";
    EXPECT_TRUE(ProcessAlive(pid));
}

TEST_F(HostileJourney, RememberedHostileAccountReachesTheLoginPageExactly)
{
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/open-login.html", "/hostile/inject-login.html"));
    ASSERT_NO_FATAL_FAILURE(RememberAccount(kUser, kPass));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());

    // The login page reports SetUserInfor's texts as the user name of a sign-in without "remember".
    auto report = WaitReport("memberUser");
    ASSERT_TRUE(report.has_value()) << "the login page never reported\n" << ClientOutput();
    EXPECT_EQ((*report)["userinfor"], (std::vector<std::string>{kUser, kPass, "0"}));
    EXPECT_EQ((*report)["injected"], std::vector<std::string>{""}) << "a hostile text ran as script";
    EXPECT_EQ(StoredCredential("memberPass"), std::string());
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "Telvara 登录").has_value(); }, 10s))
        << "the login window stayed open";
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));
}

// A trusted main page's frame asks another origin's server for a page, and that server answers
// with a redirect to the page's own "$LOGIN_OK_MF" (the frame's first request carried the trusted
// page as its Referer). No sign-in is taken from it: the remembered account stays. An address
// whose user part looks like the trusted host ("%2F@") is judged by the host it goes to. The
// service's own redirect of a frame to the same command still signs in.
TEST_F(HostileJourney, AForeignServersRedirectToACommandTakesNoSignInWhileTheServicesOwnDoes)
{
    OtherService other(m_install.Root() / "other-service.log");
    ASSERT_FALSE(other.Port().empty()) << "the second demo service did not start";
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/redirect-frame.html?" + other.Port()));
    ASSERT_NO_FATAL_FAILURE(RememberAccount("keep-user", "keep-pass"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();

    const std::string home = m_install.HomeLink();
    const std::string trusted = home.substr(0, home.find('/', 7) + 1);
    const std::string refusal = std::string(kRefusedCommandNotice) + " " + trusted + "%24LOGIN_OK_MF from " + trusted +
                                "hostile/redirect-frame.html?" + other.Port() +
                                ": a server redirected to it a request that went to an untrusted origin";
    ASSERT_TRUE(WaitFor([&] { return ClientOutput().find(refusal) != std::string::npos; }, 20s)) << ClientOutput();
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::string output = ClientOutput();
            const size_t at = output.find("@localhost:" + other.Port() + "/hostile/$SYS_BTN_MIN from ");
            return at != std::string::npos &&
                   output.find(": the address is on an untrusted origin", at) != std::string::npos;
        },
        kReact))
        << ClientOutput();
    EXPECT_EQ(StoredCredential("memberUser"), std::string("keep-user"));
    EXPECT_EQ(StoredCredential("memberPass"), std::string("keep-pass"));

    // The service's own redirect signs in with the page's fields.
    EXPECT_TRUE(WaitFor([&] { return StoredCredential("memberUser") == std::string("service-user"); }, 20s))
        << ClientOutput();
    EXPECT_EQ(StoredCredential("memberPass"), std::string("service-pass"));
    EXPECT_EQ(ClientOutput().find("attacked"), std::string::npos);
    EXPECT_TRUE(MainWindowViewable(pid));
    EXPECT_TRUE(ProcessAlive(pid));
}

// A page of another origin, titled as the login page and as a known main page, that turns green
// when nothing reached it, red when anything did: in the login window (reached through the
// service's own redirect) and in the main window (which a trusted page left for).
struct ForeignSecretsPage {
    const char* name;
    const char* home;       // takes the other service's port as its query
    bool loginLinkForeign;  // the login link redirects to the foreign page
    const char* windowName; // the window that shows the foreign page
    std::vector<std::string> said;
};

class ForeignSecretsJourney : public HostileJourney, public ::testing::WithParamInterface<ForeignSecretsPage> {};

TEST_P(ForeignSecretsJourney, APageOfAnotherOriginIsHandedNoSecretNorIdentity)
{
    const ForeignSecretsPage& c = GetParam();
    OtherService other(m_install.Root() / "other-service.log");
    ASSERT_FALSE(other.Port().empty()) << "the second demo service did not start";
    const std::string foreign = "http://127.0.0.1:" + other.Port() + "/hostile/foreign-secrets.html";
    ASSERT_NO_FATAL_FAILURE(UsePages(std::string(c.home) + "?" + other.Port(),
                                     c.loginLinkForeign ? "/redirect/" + PercentEncoded(foreign) : "/login.html"));
    ASSERT_NO_FATAL_FAILURE(RememberAccount("keep-user", "keep-pass"));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();

    for (const std::string& line : c.said) {
        const std::string expected = line + " " + foreign + " is not on a trusted origin";
        const std::string text = line.starts_with("the ") ? line : expected;
        EXPECT_TRUE(WaitFor([&] { return ClientOutput().find(text) != std::string::npos; }, 20s)) << text << "\n"
                                                                                                  << ClientOutput();
    }
    const Rgb green{0x2a, 0x9d, 0x8f};
    EXPECT_TRUE(WaitFor(
        [&] {
            auto window = std::string(c.windowName) == "Telvara" ? MainWindow(pid) : ViewableNamed(pid, c.windowName);
            auto pixel =
                window ? m_screen->Pixel(window->x + window->width / 2, window->y + window->height / 2) : std::nullopt;
            return pixel && pixel->Near(green, 10);
        },
        20s))
        << "the foreign page did not turn green\n"
        << ClientOutput();
    const std::string output = ClientOutput();
    EXPECT_EQ(output.find("keep-pass"), std::string::npos);
    EXPECT_EQ(StoredCredential("memberPass"), std::string("keep-pass"));
    EXPECT_TRUE(ProcessAlive(pid));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ForeignSecretsJourney,
    ::testing::Values(ForeignSecretsPage{"LoginWindow",
                                         "/hostile/open-login.html",
                                         true,
                                         "Telvara 登录",
                                         {"did not call SetUserInfor: the page", "did not call SetLoginHW: the page"}},
                      ForeignSecretsPage{
                          "MainWindow",
                          "/hostile/to-foreign.html",
                          false,
                          "Telvara",
                          {"the known-page step skipped: the main page does not show a page of a trusted origin"}}),
    [](const ::testing::TestParamInfo<ForeignSecretsPage>& info) { return std::string(info.param.name); });

// A window a page opens passes the same navigation filter as the client's own pages: an https
// address off the service's origins is cancelled there, a command from it is refused, and a load
// that fails shows the client's error page in that window.
TEST_F(HostileJourney, AnOpenedWindowCancelsAnOffOriginHttpsAddressAndShowsTheErrorPage)
{
    const auto port = FreeLocalPort();
    ASSERT_TRUE(port.has_value());
    ASSERT_NO_FATAL_FAILURE(UsePages("/hostile/opened-window.html?" + std::to_string(*port)));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();

    const auto openedShows = [&](const Rgb& colour) {
        for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
            if (!w.viewable || w.width != 800 || w.height != 600)
                continue;
            auto pixel = m_screen->Pixel(w.x + 10, w.y + 590);
            if (pixel && pixel->Near(colour, 6))
                return true;
        }
        return false;
    };
    // Still on its page after the https address: orange.
    EXPECT_TRUE(WaitFor([&] { return openedShows(Rgb{0xe7, 0x6f, 0x51}); }, 20s)) << ClientOutput();
    EXPECT_TRUE(WaitFor(
        [&] {
            return ClientOutput().find("/hostile/$SYS_BTN_MIN from ") != std::string::npos &&
                   ClientOutput().find(": it came from a window a page opened") != std::string::npos;
        },
        kReact))
        << ClientOutput();
    // The failed load: the local error page's light field, in that window.
    EXPECT_TRUE(WaitFor([&] { return openedShows(Rgb{238, 242, 247}); }, 20s)) << ClientOutput();
    EXPECT_TRUE(MainWindowViewable(pid));
    EXPECT_TRUE(ProcessAlive(pid));
}

} // namespace
} // namespace telvara::testing
