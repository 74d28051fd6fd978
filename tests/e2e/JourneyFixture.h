// The fixture every journey starts from: its own X server and tray host, a fresh installation
// copy with its own demo service, and ways to find and drive the client's windows.
#pragma once

#include "app/ReadyTrace.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/support/PageReports.h"
#include "tests/support/SkinPlaces.h"

namespace telvara::testing {

// Places inside the main window, from its top-left corner, in the demo main page.
struct MainPlaces {
    static constexpr int kNavX = 822, kNavY = 121; // the main page's dark navigation band
};

// The buttons of the client's message boxes, in the order a box shows them.
enum class BoxButton {
    First,  // "是" of a yes/no box, "确定" of a box with one button
    Second, // "否" of a yes/no box
};

// The about dialog's buttons in its keyboard order: two rows of two.
enum class AboutButton {
    EncryptHostFile, // "加密host文件"
    ReadAutoRun,     // "读注册"
    WriteAutoRun,    // "写注册"
    Cancel,          // "Cancel"
};

// The main page's navigation band is dark navy; an unpainted window is black and the local
// error page is light.
inline bool IsNavigationBand(const Rgb& c)
{
    return c.Sum() < 250 && c.b > c.r + 40 && c.b > c.g + 15;
}

// Windows come and go while a journey walks the window tree; the default handler would end the
// test program on the first BadWindow and leave its X server behind.
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

class Journey : public ::testing::Test {
protected:
    void SetUp() override
    {
        XSetErrorHandler(IgnoreXError);
        for (const char* tool : {"Xvfb", "trayer", "xdotool"}) {
            if (!HaveCommand(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        m_display = std::make_unique<PrivateDisplay>(m_screenSize);
        ASSERT_TRUE(m_display->Ready()) << "Xvfb did not start";
        m_x = std::make_unique<XConnection>();
        m_screen = std::make_unique<ScreenReader>();
        ASSERT_TRUE(m_x->Open() && m_screen->Open());
        m_trayer = StartTrayer(m_install.Root() / "trayer.log");
        ASSERT_TRUE(WaitFor([&] { return m_x->Named("panel").has_value(); }, kReact)) << "the tray host did not appear";
        m_environment.Set("TELVARA_TRACE_READY", "1");
        m_environment.Set("TELVARA_DEBUG_LOG", DebugLog().string());
    }

    void TearDown() override
    {
        if (HasFailure() && m_display && m_display->Ready()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            SaveScreenshot(fs::path(TELVARA_BINARY_DIR) / "e2e-failures" / (std::string(info->name()) + ".png"));
        }
        m_client.Stop();
        m_trayer.Stop();
        m_screen.reset();
        m_x.reset();
        m_display.reset();
    }

    fs::path DebugLog() const { return m_install.Root() / "debug.log"; }
    fs::path BusSocket() const { return m_install.Root() / "bus"; }
    // Starts a session bus of the journey's own at BusSocket() (command: the daemon's session
    // configuration unless given), and points the clients started afterwards at it.
    void StartSessionBus(std::vector<std::string> command = {})
    {
        m_bus =
            Child(command.empty() ? SessionBusCommand(BusSocket()) : std::move(command), m_install.Root() / "bus.log");
        ASSERT_TRUE(WaitFor([&] { return fs::exists(BusSocket()); }, 10s)) << ReadText(m_install.Root() / "bus.log");
        m_environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + BusSocket().string());
    }
    fs::path ClientLog(const std::string& name) const { return m_install.Root() / name; }

    // Starts the client from the installation copy; its output goes to a log of that name.
    Child StartClient(const std::string& logName = "client.log")
    {
        return Child({(m_install.Folder() / "telvara").string()}, ClientLog(logName));
    }
    // Starts the journey's client and waits until its main page has been loaded once.
    void StartMainClient()
    {
        m_client = StartClient();
        ASSERT_TRUE(m_client.Started());
        ASSERT_TRUE(WaitReady()) << ReadText(ClientLog("client.log"));
    }
    bool WaitReady(const std::string& logName = "client.log")
    {
        return WaitFor([&] { return ReadText(ClientLog(logName)).find(kMainPageReadyTrace) != std::string::npos; },
                       kStartTimeout);
    }

    // The main window: the big window called "Telvara" (the start-up window has that name too).
    std::optional<XWindowInfo> MainWindow(pid_t pid)
    {
        for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
            if (w.name == "Telvara" && w.width > kSplashWidth + 50)
                return w;
        }
        return std::nullopt;
    }
    // Whether the client's main window comes to fill the screen; main is the window as last seen.
    bool WaitMaximised(pid_t pid, std::optional<XWindowInfo>& main)
    {
        return WaitFor(
            [&] {
                main = MainWindow(pid);
                return main && main->x == 0 && main->y == 0 && main->width == kScreenWidth &&
                       main->height == kScreenHeight;
            },
            kReact);
    }
    // Whether the client's login dialog shows with its page painted (the page's red submit button,
    // where the page reported it); dialog is the dialog as last seen.
    bool WaitLoginPagePainted(std::optional<XWindowInfo>& dialog, std::chrono::milliseconds timeout)
    {
        return WaitFor(
            [&] {
                dialog = ViewableNamed(m_client.Pid(), "Telvara 登录");
                if (!dialog)
                    return false;
                const auto place = LoginPageElement(*dialog, "btnLogin");
                auto submit = place ? m_screen->Pixel(place->CentreX(), place->CentreY()) : std::nullopt;
                return submit && submit->r > 200 && submit->g < 150 && submit->b < 120;
            },
            timeout);
    }
    // Waits until no shown window of the client has the start-up window's size.
    bool WaitStartupWindowGone(pid_t pid)
    {
        return WaitFor(
            [&] {
                for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
                    if (w.viewable && w.width == kSplashWidth && w.height == kSplashHeight)
                        return false;
                }
                return true;
            },
            kReact);
    }
    bool MainWindowViewable(pid_t pid)
    {
        auto w = MainWindow(pid);
        return w && w->viewable;
    }
    // A shown window of that name belonging to the client; message boxes carry no process id, so
    // a window without one counts as the client's too (each journey has its own X server).
    std::optional<XWindowInfo> ViewableNamed(pid_t pid, const std::string& name)
    {
        for (const XWindowInfo& w : m_x->AllWindows()) {
            if (w.viewable && (!w.pid || *w.pid == pid) && (w.name == name || m_screen->WindowTitle(w.id) == name))
                return w;
        }
        return std::nullopt;
    }
    // The main window shown with the service's main page painted in it (its dark navigation band).
    std::optional<XWindowInfo> WaitMainPageShown(pid_t pid)
    {
        std::optional<XWindowInfo> main;
        WaitFor(
            [&] {
                main = MainWindow(pid);
                if (!main || !main->viewable)
                    return false;
                auto nav = m_screen->Pixel(main->x + MainPlaces::kNavX, main->y + MainPlaces::kNavY);
                return nav && IsNavigationBand(*nav);
            },
            15s);
        return main && main->viewable ? main : std::nullopt;
    }

    // The client's embedded tray icon.
    std::optional<XWindowInfo> TrayIcon(pid_t pid) { return m_x->TrayIconOf(pid); }
    // The client's titled windows (main, start-up, login, tips, the exit box); menus are untitled.
    bool IsDialog(const XWindowInfo& w)
    {
        const std::string title = m_screen->WindowTitle(w.id);
        return w.name.rfind("Telvara", 0) == 0 || title.rfind("Telvara", 0) == 0 || title == "提示信息";
    }
    // A pop-up menu of the client: a small viewable window outside the tray that is no dialog.
    std::optional<XWindowInfo> WaitPopupMenu(pid_t pid)
    {
        std::optional<XWindowInfo> menu;
        WaitFor(
            [&] {
                auto panel = m_x->Named("panel");
                for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
                    if (!w.viewable || IsDialog(w))
                        continue;
                    if (w.height < 40 || w.height > 300 || w.width > 300)
                        continue;
                    if (panel && w.Inside(*panel))
                        continue;
                    // A menu takes clicks once it is painted: its light right edge beside the items.
                    auto edge = m_screen->Pixel(w.x + w.width - 6, w.CentreY());
                    if (!edge || edge->Sum() < 600)
                        return false;
                    menu = w;
                    return true;
                }
                return false;
            },
            kReact);
        return menu;
    }
    bool NoPopupMenu(pid_t pid)
    {
        return WaitFor(
            [&] {
                for (const XWindowInfo& w : m_x->WindowsOf(pid)) {
                    if (w.viewable && !IsDialog(w) && w.height >= 40 && w.height <= 300 && w.width <= 300)
                        return false;
                }
                return true;
            },
            kReact);
    }

    // Points at a menu item, waits until the menu marks it (the frame drawn around its row), then
    // clicks it: a click before the item is marked can go unanswered.
    // On a loaded machine the first motion can reach the menu before it takes input, so the
    // pointer moves again (a pixel further) until the row is marked. A row that was marked from
    // the start never changes; it is clicked after the last try, and the journey checks the result.
    bool ChooseMenuItem(const XWindowInfo& menu, int y)
    {
        const auto row = [&] { return m_screen->Area(menu.x + 2, y - 12, menu.width - 4, 24); };
        const auto plain = row();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (Xdotool("mousemove " + Point(menu.CentreX() + attempt, y)) != 0)
                return false;
            if (WaitFor([&] { return row() != plain; }, 2s))
                break;
        }
        return Xdotool("click 1") == 0;
    }

    bool ClickIn(const XWindowInfo& window, int x, int y, int button = 1)
    {
        return ClickAt(window.x + x, window.y + y, button);
    }
    // Where the page shown at origin inside that window last reported drawing its element id
    // (to the service writing m_pageReports), on the screen; none until it has.
    std::optional<ScreenPlace> PageElement(const XWindowInfo& window, const ScreenPlace& origin,
                                           const std::string& page, const std::string& id)
    {
        auto place = ReportedPagePlace(ReadText(m_pageReports), page, id);
        if (place) {
            place->x += window.x + origin.x;
            place->y += window.y + origin.y;
        }
        return place;
    }
    // The login page's element id in that login dialog, whose page fills it.
    std::optional<ScreenPlace> LoginPageElement(const XWindowInfo& dialog, const std::string& id)
    {
        return PageElement(dialog, ScreenPlace{}, "login", id);
    }
    // Whether the login page's check box id shows ticked: most of the box where the page reported it
    // is the tick's blue.
    bool LoginPageBoxTicked(const XWindowInfo& dialog, const std::string& id)
    {
        const auto place = LoginPageElement(dialog, id);
        if (!place)
            return false;
        const auto box = m_screen->Area(place->x, place->y, place->width, place->height);
        const auto blue = std::count_if(box.begin(), box.end(), [](const Rgb& c) { return c.b > c.r + 60; });
        return !box.empty() && static_cast<size_t>(blue) * 2 > box.size();
    }
    // Presses the button at that place of a dialog's keyboard order through the keyboard, as a
    // person without a pointer does: the dialog takes the keyboard focus, Tab (or shift+Tab) moves
    // it along the buttons from the one that has it (focused: the first when the dialog has just
    // shown, or the one pressed last), and space presses the button.
    bool PressDialogButton(const XWindowInfo& dialog, int position, int focused = 0)
    {
        std::string keys = "key --delay 80";
        for (int i = focused; i < position; ++i)
            keys += " Tab";
        for (int i = position; i < focused; ++i)
            keys += " shift+Tab";
        return Xdotool("windowfocus --sync " + std::to_string(dialog.id)) == 0 && Xdotool(keys + " space") == 0;
    }
    // Presses a button of one of the client's message boxes.
    bool PressBoxButton(const XWindowInfo& box, BoxButton button)
    {
        return PressDialogButton(box, static_cast<int>(button));
    }
    bool PressAboutButton(const XWindowInfo& about, AboutButton button,
                          AboutButton focused = AboutButton::EncryptHostFile)
    {
        return PressDialogButton(about, static_cast<int>(button), static_cast<int>(focused));
    }
    // Follows a link of the page that window shows through the keyboard, for pages that report no
    // places (the local error pages): the window takes the keyboard focus, the Tabs go from the
    // page's start to its link (tabs: the link's place among the page's links, from 1), and
    // Return follows it.
    bool FollowPageLink(const XWindowInfo& window, int tabs = 1)
    {
        std::string keys = "key --delay 80";
        for (int i = 0; i < tabs; ++i)
            keys += " Tab";
        return Xdotool("windowfocus --sync " + std::to_string(window.id)) == 0 && Xdotool(keys + " Return") == 0;
    }
    // Clicks the middle of the element once the page has reported it.
    bool ClickPageElement(const XWindowInfo& window, const ScreenPlace& origin, const std::string& page,
                          const std::string& id)
    {
        std::optional<ScreenPlace> place;
        return WaitFor([&] { return (place = PageElement(window, origin, page, id)).has_value(); }, kReact) &&
               ClickAt(place->CentreX(), place->CentreY());
    }
    bool ClickMainPageElement(const XWindowInfo& main, const std::string& id)
    {
        return ClickPageElement(main, MainPageOrigin(), "index", id);
    }
    bool ClickLoginPageElement(const XWindowInfo& dialog, const std::string& id)
    {
        return ClickPageElement(dialog, ScreenPlace{}, "login", id);
    }
    // A point of the caption band's plain stretch in that main window, from its top-left corner,
    // where the skin draws it for the window's size: along (0 to 1) says how far along the stretch,
    // at the band's middle height. None when the skin cannot be read.
    std::optional<ScreenPlace> CaptionPoint(const XWindowInfo& window, double along = 0.5)
    {
        auto stretch = CaptionStretchPlace(m_install.Folder(), window.width, window.height);
        if (!stretch)
            return std::nullopt;
        return ScreenPlace{stretch->x + static_cast<int>(stretch->width * along), stretch->CentreY(), 0, 0};
    }
    bool ClickCaption(const XWindowInfo& window, int button = 1, double along = 0.5)
    {
        const auto point = CaptionPoint(window, along);
        return point && ClickIn(window, point->x, point->y, button);
    }
    // Clicks the middle of a caption button of that main window, where the installation's skin
    // draws it for the window's size.
    bool ClickCaptionButton(const XWindowInfo& window, CaptionButton button)
    {
        const auto place = CaptionButtonPlace(m_install.Folder(), button, window.width, window.height);
        return place.has_value() && ClickIn(window, place->CentreX(), place->CentreY());
    }

    // The journey's X screen, as Xvfb takes it; a journey may set another before SetUp.
    std::string m_screenSize = "1280x800x24";
    TempInstallation m_install;
    // What the journey and its fixtures set in the environment, given back when it ends.
    ScopedEnvironment m_environment;
    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<ScreenReader> m_screen;
    Child m_trayer;
    Child m_client;
    // The journey's own session bus, when it starts one; its journey ends it.
    Child m_bus;
    // The log of the demo service whose pages the client shows: they report there where they draw
    // their elements. A journey that starts a service of its own points it at that service's log.
    fs::path m_pageReports = m_install.ServiceLog();
};

// A journey that begins with the demo service running and the client's main page shown.
class ShownClientJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_install.StartService());
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        ASSERT_TRUE((m_main = WaitMainPageShown(m_client.Pid())).has_value()) << "the main page never showed";
    }

    std::optional<XWindowInfo> m_main;
};

} // namespace telvara::testing
