// Journeys through the main page's own commands (window buttons, the page's menu and its exit
// page) and through the caption buttons the other journeys leave out.
#include "tests/e2e/JourneyFixture.h"
#include "tests/support/IniFile.h"

namespace telvara::testing {
namespace {

// Places inside the main window when the client draws no caption and the page fills the window
// with its own top bar, where the journeys look (the page reports where the journeys click).
struct PagePlaces {
    static constexpr int kBarY = 25;                  // the middle of the page's top bar
    static constexpr int kBarX = 700;                 // a plain stretch of that bar
    static constexpr int kMenuPaddingFromRight = 307; // the menu's blank left margin
    static constexpr int kMenuPaddingY = 87;
    // The status line's "开机启动：…" text, from the window's bottom-left corner.
    static constexpr int kAutoRunX = 100, kAutoRunFromBottom = 24, kAutoRunWidth = 152, kAutoRunHeight = 20;
};

// The page's orange "确 定" button of its exit page.
bool IsOrangeButton(const Rgb& c)
{
    return c.r > 200 && c.g < 130 && c.b < 100;
}

// Which columns of two equally sized pictures differ anywhere.
std::vector<bool> DifferentColumns(const std::vector<Rgb>& a, const std::vector<Rgb>& b, int width)
{
    std::vector<bool> columns(static_cast<size_t>(width), false);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (!a[i].Near(b[i], 40))
            columns[i % static_cast<size_t>(width)] = true;
    }
    return columns;
}
int FirstTrue(const std::vector<bool>& columns)
{
    const auto at = std::find(columns.begin(), columns.end(), true);
    return at == columns.end() ? -1 : static_cast<int>(at - columns.begin());
}
int LastTrue(const std::vector<bool>& columns)
{
    const auto at = std::find(columns.rbegin(), columns.rend(), true);
    return at == columns.rend() ? -1 : static_cast<int>(columns.rend() - at) - 1;
}

class PageJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_install.UseSingleProcessUpdater();
        ASSERT_TRUE(m_install.StartService());
        // Without the client's caption the page shows its own window buttons and menu.
        ASSERT_EQ(IniValue(m_install.SettingFile(), "Setting", "winHaveCaption"), "1");
        ASSERT_TRUE(SetIniValue(m_install.SettingFile(), "Setting", "winHaveCaption", "0"));
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        ASSERT_TRUE((m_main = WaitPageBar()).has_value()) << "the main page never showed";
    }

    // The main window shown with the page's dark top bar painted at its top.
    std::optional<XWindowInfo> WaitPageBar()
    {
        std::optional<XWindowInfo> main;
        WaitFor(
            [&] {
                main = MainWindow(m_client.Pid());
                if (!main || !main->viewable)
                    return false;
                auto bar = m_screen->Pixel(main->x + PagePlaces::kBarX, main->y + PagePlaces::kBarY);
                return bar && IsNavigationBand(*bar);
            },
            15s);
        return main && main->viewable ? main : std::nullopt;
    }
    // Clicks the main page's element id; the page fills the window.
    bool ClickPage(const std::string& id) { return ClickPageElement(*m_main, ScreenPlace{}, "index", id); }

    // Opens the page's menu and clicks its item id.
    void ChoosePageMenuItem(const std::string& item)
    {
        ASSERT_TRUE(ClickPage("btnMore"));
        const int paddingX = m_main->x + m_main->width - PagePlaces::kMenuPaddingFromRight;
        ASSERT_TRUE(WaitFor(
            [&] {
                auto c = m_screen->Pixel(paddingX, m_main->y + PagePlaces::kMenuPaddingY);
                return c && c->Sum() >= 760;
            },
            kReact))
            << "the page's menu did not open";
        ASSERT_TRUE(ClickPage(item));
    }

    std::vector<Rgb> AutoRunText()
    {
        return m_screen->Area(m_main->x + PagePlaces::kAutoRunX,
                              m_main->y + m_main->height - PagePlaces::kAutoRunFromBottom, PagePlaces::kAutoRunWidth,
                              PagePlaces::kAutoRunHeight);
    }
    // Asks the page for the autorun state and waits until its status line shows something new.
    std::vector<Rgb> AskAutoRunState()
    {
        const std::vector<Rgb> before = AutoRunText();
        std::vector<Rgb> after;
        ChoosePageMenuItem("menuHelp");
        WaitFor([&] { return (after = AutoRunText()) != before; }, kReact);
        return after;
    }

    std::optional<XWindowInfo> WaitExitBox()
    {
        std::optional<XWindowInfo> box;
        WaitFor([&] { return (box = ViewableNamed(m_client.Pid(), "提示信息")).has_value(); }, kReact);
        return box;
    }

    // Opens the page's exit page and waits until its buttons are painted.
    void OpenExitPage()
    {
        ASSERT_TRUE(ClickPage("btnExitPage"));
        ASSERT_TRUE(WaitFor(
            [&] {
                const auto place = PageElement(*m_main, ScreenPlace{}, "index", "btnExitOk");
                auto ok = place ? m_screen->Pixel(place->CentreX(), place->CentreY()) : std::nullopt;
                return ok && IsOrangeButton(*ok);
            },
            kReact))
            << "the exit page did not open";
    }

    std::optional<XWindowInfo> m_main;
};

TEST_F(PageJourney, MinimiseAsksToIconifyAndZoomMaximisesThenRestoresTheCentredSize)
{
    const XWindowInfo centred = *m_main;
    IconifyRequests requests;
    ASSERT_TRUE(requests.Open());
    ASSERT_TRUE(ClickPage("btnMin"));
    EXPECT_TRUE(WaitFor([&] { return requests.Seen(centred.id); }, kReact)) << "the main window was not minimised";
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));

    ASSERT_TRUE(ClickPage("btnZoom"));
    std::optional<XWindowInfo> main;
    EXPECT_TRUE(WaitMaximised(m_client.Pid(), main))
        << "not maximised: " << (main ? main->width : 0) << "x" << (main ? main->height : 0);
    // The page follows: its "□" is drawn again near the new right edge, where the second press goes.
    m_main = WaitPageBar();
    ASSERT_TRUE(m_main.has_value());
    ASSERT_EQ(m_main->width, kScreenWidth);

    ASSERT_TRUE(ClickPage("btnZoom"));
    EXPECT_TRUE(WaitFor(
        [&] {
            main = MainWindow(m_client.Pid());
            return main && main->x == centred.x && main->y == centred.y && main->width == kMainWidth &&
                   main->height == kMainHeight;
        },
        kReact))
        << "not restored: " << (main ? main->width : 0) << "x" << (main ? main->height : 0) << " at "
        << (main ? main->x : -1) << "," << (main ? main->y : -1);
}

TEST_F(PageJourney, HelpShowsTheAutorunStateVersionAndFeedbackDoNothingAndRestartReloadsTheHomePage)
{
    // The page starts with "开机启动：未知"; the client answers "0" ("未开启") or "1" ("已开启").
    const std::vector<Rgb> unknown = AutoRunText();
    ASSERT_FALSE(unknown.empty());
    const std::vector<Rgb> off = AskAutoRunState();
    ASSERT_NE(off, unknown) << "the page heard nothing of the autorun state";
    ASSERT_TRUE(CommandOutput(CtlPath() + " autorun enable").has_value());
    const std::vector<Rgb> on = AskAutoRunState();
    ASSERT_NE(on, off) << "the page was not told that autorun is on now";

    // "未开启" shares its first glyph with "未知" and its last two with "已开启": the answer for
    // "off" differs from the start-up text one glyph later than the answer for "on" does, and the
    // two answers differ in that one glyph only.
    const int width = PagePlaces::kAutoRunWidth;
    const int offFromUnknown = FirstTrue(DifferentColumns(unknown, off, width));
    const int onFromUnknown = FirstTrue(DifferentColumns(unknown, on, width));
    const auto onFromOff = DifferentColumns(off, on, width);
    EXPECT_GT(offFromUnknown, onFromUnknown + 6) << "the page shows \"on\" where autorun is off";
    EXPECT_EQ(FirstTrue(onFromOff), onFromUnknown);
    EXPECT_LT(LastTrue(onFromOff), offFromUnknown) << "the two answers differ in more than one glyph";

    // Version and feedback are taken and nothing follows: the page is not left, the window stays.
    for (const char* item : {"menuVersion", "menuFeedback"}) {
        SCOPED_TRACE(::testing::Message() << "menu item " << item);
        ASSERT_NO_FATAL_FAILURE(ChoosePageMenuItem(item));
        EXPECT_FALSE(WaitFor(
            [&] {
                auto main = MainWindow(m_client.Pid());
                return !ProcessAlive(m_client.Pid()) || !main || !main->viewable || main->x != m_main->x ||
                       main->width != m_main->width || AutoRunText() != on || ViewableNamed(m_client.Pid(), "提示信息");
            },
            1500ms))
            << "something happened";
    }

    // Restart loads the home page again: the status line is back to its start-up text.
    ASSERT_NO_FATAL_FAILURE(ChoosePageMenuItem("menuRestart"));
    EXPECT_TRUE(WaitFor([&] { return AutoRunText() == unknown; }, 10s)) << "the home page was not reloaded";
    EXPECT_TRUE(WaitPageBar().has_value());
}

TEST_F(PageJourney, BothCloseCommandsAskBeforeLeavingAndNoKeepsTheClient)
{
    ASSERT_NO_FATAL_FAILURE(ChoosePageMenuItem("menuCloseLocal"));
    auto box = WaitExitBox();
    ASSERT_TRUE(box.has_value()) << "\"直接退出\" did not ask";
    ASSERT_TRUE(PressBoxButton(*box, BoxButton::Second)); // "否"
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "提示信息"); }, kReact));
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(m_client.Pid()); }, 1s)) << "\"否\" ended the client";
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));

    ASSERT_NO_FATAL_FAILURE(ChoosePageMenuItem("menuClose"));
    box = WaitExitBox();
    ASSERT_TRUE(box.has_value()) << "\"退出程序\" did not ask";
    ASSERT_TRUE(PressBoxButton(*box, BoxButton::First)); // "是"
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
}

TEST_F(PageJourney, UpdateFromThePageRunsTheUpdaterAsAskedByTheUserAndLeavingEndsIt)
{
    ASSERT_TRUE(WaitFor([&] { return !m_install.UpdaterRuns().empty(); }, kReact)) << "no automatic check at start";
    const long automatic = m_install.UpdaterRuns().back().pid;

    ASSERT_NO_FATAL_FAILURE(ChoosePageMenuItem("menuUpdate"));
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 2; }, kReact)) << "the page started no updater";
    const auto runs = m_install.UpdaterRuns();
    const std::string installed = IniValue(m_install.Folder() / "update.dat", "update", "version").value_or("");
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(runs[1].arguments,
              (std::vector<std::string>{"vlxn", installed, "normal", "telvara", "false", "false", "false"}));
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(automatic); }, kReact)) << "the earlier updater was not ended";
    EXPECT_TRUE(ProcessAlive(runs[1].pid));
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));

    ASSERT_NO_FATAL_FAILURE(ChoosePageMenuItem("menuClose"));
    auto box = WaitExitBox();
    ASSERT_TRUE(box.has_value());
    ASSERT_TRUE(PressBoxButton(*box, BoxButton::First)); // "是"
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(runs[1].pid); }, kReact)) << "the updater outlived the client";
}

TEST_F(PageJourney, ExitPageChoiceOneKeepsTheClientInTheTrayAndChoiceTwoLeaves)
{
    const pid_t pid = m_client.Pid();
    // The first choice ("最小化到系统托盘区") is ticked when the page opens.
    ASSERT_NO_FATAL_FAILURE(OpenExitPage());
    ASSERT_TRUE(ClickPage("btnExitOk"));
    EXPECT_TRUE(WaitFor([&] { return !MainWindowViewable(pid); }, kReact)) << "the main window stays";
    std::optional<XWindowInfo> icon;
    EXPECT_TRUE(WaitFor([&] { return (icon = TrayIcon(pid)).has_value(); }, kReact)) << "no tray icon";
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(pid); }, 1s)) << "the client left";
    EXPECT_TRUE(WaitFor([&] { return StoredKey(m_install.Folder(), "wantType") == "1"; }, kReact));
    EXPECT_EQ(StoredKey(m_install.Folder(), "tipAgain"), std::optional<std::string>("1"));
    ASSERT_TRUE(icon.has_value());

    // Back from the tray; this time leave, and ask not to be asked again.
    ASSERT_EQ(Xdotool("mousemove " + Point(icon->CentreX(), icon->CentreY()) + " click --repeat 2 --delay 80 1"), 0);
    ASSERT_TRUE((m_main = WaitPageBar()).has_value()) << "the tray did not bring the main window back";
    ASSERT_NO_FATAL_FAILURE(OpenExitPage());
    ASSERT_TRUE(ClickPage("exitLeave"));
    ASSERT_TRUE(ClickPage("exitNoTipChoice"));
    ASSERT_TRUE(ClickPage("btnExitOk"));
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
    EXPECT_EQ(StoredKey(m_install.Folder(), "wantType"), std::optional<std::string>("2"));
    EXPECT_EQ(StoredKey(m_install.Folder(), "tipAgain"), std::optional<std::string>("0"));
}

// The caption buttons of the demo skin that the window journeys leave out.
class CaptionJourney : public ShownClientJourney {};

TEST_F(CaptionJourney, MinimiseButtonAsksToIconifyTheMainWindow)
{
    IconifyRequests requests;
    ASSERT_TRUE(requests.Open());
    ASSERT_TRUE(ClickCaptionButton(*m_main, CaptionButton::Minimise));
    EXPECT_TRUE(WaitFor([&] { return requests.Seen(m_main->id); }, kReact)) << "the main window was not minimised";
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(m_client.Pid()); }, 1s));
    auto main = MainWindow(m_client.Pid());
    ASSERT_TRUE(main.has_value());
    EXPECT_EQ(main->width, kMainWidth);
}

TEST_F(CaptionJourney, AboutEntryOpensTheTestDialogWhoseButtonWritesTheAutorunEntry)
{
    ASSERT_TRUE(ClickCaptionButton(*m_main, CaptionButton::More));
    auto menu = WaitPopupMenu(m_client.Pid());
    ASSERT_TRUE(menu.has_value()) << "the more-functions menu did not open";
    ASSERT_TRUE(ChooseMenuItem(*menu, menu->y + menu->height - 14)); // "关于...", the last item
    std::optional<XWindowInfo> about;
    ASSERT_TRUE(WaitFor([&] { return (about = ViewableNamed(m_client.Pid(), "关于...")).has_value(); }, kReact))
        << "the about dialog did not open";

    const auto status = [] { return CommandOutput(CtlPath() + " autorun status").value_or(""); };
    ASSERT_EQ(status().rfind("enabled", 0), std::string::npos) << "autorun is on before the journey";
    ASSERT_TRUE(PressAboutButton(*about, AboutButton::WriteAutoRun));
    EXPECT_TRUE(WaitFor([&] { return status().rfind("enabled", 0) == 0; }, kReact)) << status();

    // The focus stays on the button pressed last.
    ASSERT_TRUE(PressAboutButton(*about, AboutButton::Cancel, AboutButton::WriteAutoRun));
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "关于..."); }, kReact));
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
    EXPECT_TRUE(MainWindowViewable(m_client.Pid()));
}

} // namespace
} // namespace telvara::testing
