// Journeys of what the client's browser keeps and fetches: main pages the engine refuses end on the
// local error page at once, persistent cookies survive a restart, and a file a page offers lands
// in the download folder under a free name with the user told where.
#include "tests/e2e/JourneyFixture.h"

#include <sys/stat.h>

namespace telvara::testing {
namespace {

unsigned ModeOf(const fs::path& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// ---- every failed main page ends on the local error page ----

struct RefusedPage {
    const char* name;
    const char* path;    // the main page's address; "{base}" is the demo service's origin
    const char* message; // the message the full-size error page must show
};

std::ostream& operator<<(std::ostream& out, const RefusedPage& page)
{
    return out << page.name;
}

class RefusedMainPageJourney : public Journey, public ::testing::WithParamInterface<RefusedPage> {};

TEST_P(RefusedMainPageJourney, EndsOnTheErrorPageWithItsMessageAndAShownMainWindow)
{
    ASSERT_TRUE(m_install.StartService());
    const std::string& home = m_install.HomeLink();
    const std::string base = home.substr(0, home.rfind('/'));
    std::string page = GetParam().path;
    if (page.rfind("{base}", 0) == 0)
        page = base + page.substr(6);
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), page, base + "/login.html", base + "/regist.html"));
    FolderReads reads(m_install.Folder() / "Z2Urav" / "html");
    ASSERT_TRUE(reads.Watching());

    const auto started = std::chrono::steady_clock::now();
    m_client = StartClient();
    ASSERT_TRUE(m_client.Started());
    const pid_t pid = m_client.Pid();
    // The start-up window used to stay for its full 30 s and then give way to a blank window.
    ASSERT_TRUE(WaitFor([&] { return reads.Opened("404Error.html") > 0 && MainWindowViewable(pid); }, kReact))
        << "no error page in a shown main window";
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: error page after %.1f s\n", GetParam().name, seconds);
    EXPECT_TRUE(WaitStartupWindowGone(pid)) << "the start-up window stays";
    WaitFor([&] { return !ErrorPageMessages(ReadText(DebugLog()), "404Error.html").empty(); }, kReact);
    m_client.Stop();
    const std::string log = ReadText(DebugLog());
    EXPECT_EQ(ErrorPageMessages(log, "404Error.html"), std::vector<std::string>{GetParam().message})
        << "the end of the client's debug log:\n"
        << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    EXPECT_EQ(reads.Opened("404SmallError.html"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RefusedMainPageJourney,
    ::testing::Values(
        RefusedPage{"Port9", "http://127.0.0.1:9/index.html", "不能链接到您请求的功能页。可能暂时不可用。"},
        RefusedPage{"Port6000", "http://127.0.0.1:6000/index.html", "不能链接到您请求的功能页。可能暂时不可用。"},
        RefusedPage{"UnsupportedScheme", "gopher://127.0.0.1/index.html", "不能链接到您请求的功能页。可能暂时不可用。"},
        RefusedPage{"DownloadResponse", "{base}/download/report.csv", "无法显示资源"}),
    [](const ::testing::TestParamInfo<RefusedPage>& info) { return std::string(info.param.name); });

// ---- cookies ----

TEST_F(Journey, PersistentCookiesSurviveARestartAndSessionCookiesDoNot)
{
    ASSERT_TRUE(m_install.StartService());
    const std::string& home = m_install.HomeLink();
    const std::string base = home.substr(0, home.rfind('/'));
    const fs::path serviceLog = m_install.Root() / "service.log";
    const auto sent = [&] {
        std::vector<std::string> lines;
        std::istringstream text(ReadText(serviceLog));
        std::string line;
        while (std::getline(text, line)) {
            if (line.rfind("cookies sent to /cookies: ", 0) == 0)
                lines.push_back(line.substr(26));
        }
        return lines;
    };

    // The first run gets a cookie for a day and one for the session.
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/cookies/set", base + "/login.html", base + "/regist.html"));
    m_client = StartClient();
    ASSERT_NO_FATAL_FAILURE(WaitReady());
    ASSERT_EQ(sent(), std::vector<std::string>{"[]"});
    const fs::path data = m_install.Root() / "data-home" / "telvara";
    ASSERT_TRUE(WaitFor(
        [&] { return fs::exists(data / "cookies.sqlite") && fs::file_size(data / "cookies.sqlite") > 0; }, kReact));
    m_client.Stop();
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_EQ(ModeOf(data / "cookies.sqlite"), 0600u);
    // The database and any journal beside it.
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().rfind("cookies.sqlite", 0) == 0) {
            EXPECT_EQ(ModeOf(entry.path()) & 077, 0u) << entry.path();
        }
    }

    // The next run sends the kept cookie and not the session's.
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/cookies", base + "/login.html", base + "/regist.html"));
    m_client = StartClient("client-again.log");
    ASSERT_TRUE(m_client.Started());
    ASSERT_TRUE(WaitReady("client-again.log")) << ReadText(ClientLog("client-again.log"));
    ASSERT_TRUE(WaitFor([&] { return sent().size() == 2; }, kReact));
    EXPECT_EQ(sent().back(), "[telvara_kept=day]");
}

// ---- downloads ----

// A private session bus, with or without a notification service of the test's own.
class DownloadJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!HaveCommand("dbus-daemon"))
            GTEST_SKIP() << "dbus-daemon is not installed";
        m_downloads = m_install.Root() / "Downloads";
        fs::create_directories(m_downloads);
        WriteText(m_install.Root() / "config-home" / "user-dirs.dirs",
                  "XDG_DOWNLOAD_DIR=\"" + m_downloads.string() + "\"\n");
        // The user's own file of the name the service suggests.
        WriteText(m_downloads / "report.csv", "the user's own report\n");
        // The desktop's folder handler is a script that notes what it was asked to open.
        const fs::path opener = m_install.Root() / "open-folder.sh";
        WriteText(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + OpenedLog().string() + "'\n");
        fs::permissions(opener, fs::perms::owner_all);
        fs::create_directories(m_install.Root() / "data-home" / "applications");
        WriteText(m_install.Root() / "data-home" / "applications" / "journey-folders.desktop",
                  "[Desktop Entry]\nType=Application\nName=Folders\nMimeType=inode/directory;\nExec=" +
                      opener.string() + " %u\n");
        WriteText(m_install.Root() / "config-home" / "mimeapps.list",
                  "[Default Applications]\ninode/directory=journey-folders.desktop\n");

        ASSERT_NO_FATAL_FAILURE(StartSessionBus());

        ASSERT_TRUE(m_install.StartService());
        const std::string& home = m_install.HomeLink();
        const std::string base = home.substr(0, home.rfind('/'));
        ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/journeys/export.html", base + "/login.html",
                                  base + "/regist.html"));
    }
    void TearDown() override
    {
        Journey::TearDown();
        m_notifications.Stop();
        m_bus.Stop();
    }

    fs::path NotifyLog() const { return m_install.Root() / "notify.log"; }
    fs::path OpenedLog() const { return m_install.Root() / "opened.log"; }
    void StartNotifications(const std::string& action)
    {
        m_notifications = Child({std::string(TELVARA_BINARY_DIR) + "/fake-notifications", NotifyLog().string(), action},
                                m_install.Root() / "fake-notifications.log");
        ASSERT_TRUE(WaitFor([&] { return ReadText(NotifyLog()).find("ready") != std::string::npos; }, 10s));
    }

    // Waits for the started client's main window with the page painted in it (m_main), and clicks
    // the page's one big link.
    void ClickThePagesLink()
    {
        std::optional<XWindowInfo> main;
        // Should the page complete before the start-up page's first event, the start-up page takes
        // the page's readiness for its own and its time-out shows the main window after 30 s.
        ASSERT_TRUE(
            WaitFor([&] { return (main = MainWindow(m_client.Pid())) && main->viewable; }, kStartTimeout + kReact));
        // The page's link fills it; the page is known once painted navy.
        ASSERT_TRUE(WaitFor(
            [&] {
                auto c = m_screen->Pixel(main->x + main->width / 2, main->y + main->height / 2);
                return c && IsNavigationBand(*c);
            },
            kReact));
        ASSERT_TRUE(ClickIn(*main, main->width / 2, main->height / 2));
        m_main = main;
    }
    // Starts the client on the export page and clicks its one big link.
    void DownloadFromThePage()
    {
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        ASSERT_NO_FATAL_FAILURE(ClickThePagesLink());
        ASSERT_TRUE(WaitFor(
            [&] {
                return fs::exists(m_downloads / "report (1).csv") &&
                       ReadText(m_downloads / "report (1).csv") == "Telvara demo package report.csv\n";
            },
            kReact))
            << "nothing arrived in the download folder";
        EXPECT_EQ(ReadText(m_downloads / "report.csv"), "the user's own report\n");
    }

    fs::path m_downloads;
    Child m_notifications;
    std::optional<XWindowInfo> m_main;
};

TEST_F(DownloadJourney, AFileThePageOffersLandsUnderAFreeNameAndTheNotificationOpensItsFolder)
{
    ASSERT_NO_FATAL_FAILURE(StartNotifications("open"));
    ASSERT_NO_FATAL_FAILURE(DownloadFromThePage());
    ASSERT_TRUE(WaitFor([&] { return ReadText(NotifyLog()).find("notify|") != std::string::npos; }, kReact));
    EXPECT_NE(
        ReadText(NotifyLog())
            .find("notify|Telvara|下载完成|“report (1).csv”已保存到 " + m_downloads.string() + "|open,打开文件夹"),
        std::string::npos)
        << ReadText(NotifyLog());
    // The fake answered with the action at once: the folder went to the desktop's handler.
    ASSERT_TRUE(WaitFor([&] { return !ReadText(OpenedLog()).empty(); }, kReact));
    std::string opened = ReadText(OpenedLog());
    if (opened.rfind("file://", 0) == 0)
        opened.erase(0, 7);
    EXPECT_EQ(opened, m_downloads.string() + "\n");
    // The page stays as it was, and no message box came.
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));
    auto c = m_screen->Pixel(m_main->x + m_main->width / 2, m_main->y + m_main->height / 2);
    EXPECT_TRUE(c && IsNavigationBand(*c));
    for (const XWindowInfo& w : m_x->AllWindows()) {
        EXPECT_FALSE(w.viewable && w.name == "Telvara" && w.width < kSplashWidth) << "a message box is shown";
    }
}

// The notification service reads the body as markup: a file name holding "&" (and the page's
// "<b>") is sent escaped, so it shows as written.
TEST_F(DownloadJourney, AFileNameWithMarkupCharactersIsShownAsWritten)
{
    const std::string& home = m_install.HomeLink();
    const std::string base = home.substr(0, home.rfind('/'));
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/journeys/export-named.html", base + "/login.html",
                              base + "/regist.html"));
    ASSERT_NO_FATAL_FAILURE(StartNotifications(""));
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    ASSERT_NO_FATAL_FAILURE(ClickThePagesLink());
    // The engine itself saves "<" and ">" of a suggested name as "_"; the "&" stays.
    const std::string name = "Q&A _b_.pdf";
    ASSERT_TRUE(WaitFor([&] { return fs::exists(m_downloads / name); }, kReact)) << [&] {
        std::string found;
        for (const auto& entry : fs::directory_iterator(m_downloads))
            found += entry.path().filename().string() + "\n";
        return "nothing arrived; the folder holds:\n" + found + ReadText(NotifyLog());
    }();
    ASSERT_TRUE(WaitFor([&] { return ReadText(NotifyLog()).find("notify|") != std::string::npos; }, kReact));
    EXPECT_NE(
        ReadText(NotifyLog()).find("notify|Telvara|下载完成|“Q&amp;A _b_.pdf”已保存到 " + m_downloads.string() + "|"),
        std::string::npos)
        << ReadText(NotifyLog());
}

TEST_F(DownloadJourney, WithoutANotificationServiceAMessageBoxSaysWhereTheFileWent)
{
    ASSERT_NO_FATAL_FAILURE(DownloadFromThePage());
    std::optional<XWindowInfo> box;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const XWindowInfo& w : m_x->AllWindows()) {
                if (w.viewable && (w.name == "Telvara" || m_screen->WindowTitle(w.id) == "Telvara") &&
                    w.width < kSplashWidth) {
                    box = w;
                    return true;
                }
            }
            return false;
        },
        kReact))
        << "no message box";
    ASSERT_TRUE(PressBoxButton(*box, BoxButton::First)); // "OK"
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const XWindowInfo& w : m_x->AllWindows()) {
                if (w.id == box->id && w.viewable)
                    return false;
            }
            return true;
        },
        kReact))
        << "the box stays";
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));
}

} // namespace
} // namespace telvara::testing
