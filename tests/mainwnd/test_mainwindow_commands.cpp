// The main application window in the real client: the command table of its buttons and menus,
// the page command words, the window states, the exit box, the themes and the more-functions menu.
#include "mainwnd/CaptionSkin.h"
#include "mainwnd/MenuPresenter.h"
#include "platform/framework/MenuResources.h"
#include "tests/platform/FakeDisplayGeometry.h"
#include "tests/mainwnd/MainWindowFixture.h"

// The X headers come last: their macros clash with names of the program's own headers.
#include <X11/Xutil.h>

namespace telvara::testing {
namespace {

// Watches the root window for the request a client sends to be iconified.
class IconifyWatch {
public:
    // Opens its own connection to the display. Selecting SubstructureNotifyMask on the root lets
    // it receive the client messages that are sent to the root with that mask, which is how an
    // ICCCM WM_CHANGE_STATE iconify request travels. XSync makes sure the selection is in place
    // before the test acts.
    IconifyWatch() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display != nullptr) {
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
            XSync(m_display, False);
        }
    }
    ~IconifyWatch()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    // Drains every pending event on each call, and m_seen stays true once set, so later polls
    // still report a request seen earlier. Without a display it always answers false.
    bool Seen()
    {
        if (m_display == nullptr)
            return false;
        // Passing False creates the atom if no client has created it yet.
        const Atom changeState = XInternAtom(m_display, "WM_CHANGE_STATE", False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == changeState &&
                event.xclient.data.l[0] == IconicState) {
                m_seen = true;
            }
        }
        return m_seen;
    }

private:
    Display* m_display;
    bool m_seen = false;
};

TEST_F(MainWindowTest, MinimiseCommandsAskTheWindowSystemToIconifyTheFrame)
{
    StartClient();
    for (const UINT id : {401u, 7001u}) {
        // A fresh watch for each command, so a request made for the previous command cannot count
        // for this one.
        IconifyWatch watch;
        // The frame is shown normally first, and 100 ms pass so that state takes effect, because
        // the previous command iconified it.
        Frame().ShowWindow(SW_SHOWNORMAL);
        RunFor(100ms);
        Window().SendMessage(WM_COMMAND, id);
        EXPECT_TRUE(RunUntil([&] { return watch.Seen(); }, 10s)) << "command " << id;
    }
    IconifyWatch watch;
    PageCommand("$SYS_BTN_MIN");
    EXPECT_TRUE(RunUntil([&] { return watch.Seen(); }, 10s)) << "$SYS_BTN_MIN";
}

TEST_F(MainWindowTest, MaximiseFillsTheMonitorAndRestoreGoesBackWithTheButtonsSwapped)
{
    StartClient();
    struct Route {
        const char* name;
        std::function<void()> maximise;
        std::function<void()> restore;
    };
    const std::vector<Route> routes = {
        {"buttons 402/403", [&] { Window().SendMessage(WM_COMMAND, 402); },
         [&] { Window().SendMessage(WM_COMMAND, 403); }},
        {"buttons 7002/7003", [&] { Window().SendMessage(WM_COMMAND, 7002); },
         [&] { Window().SendMessage(WM_COMMAND, 7003); }},
        {"page $SYS_BTN_ZOOM", [&] { PageCommand("$SYS_BTN_ZOOM"); }, [&] { PageCommand("$SYS_BTN_ZOOM"); }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        const RECT before = Frame().GetWindowRect();
        // The three routes run in turn on the same frame, each starting from the restored size the
        // previous one returned to.
        route.maximise();
        ASSERT_TRUE(RunUntil([&] { return Window().IsMaximized(); }, 10s));
        // The maximised flag can change before the new geometry arrives; 200 ms lets the size
        // settle before it is read.
        RunFor(200ms);
        const RECT full = Frame().GetWindowRect();
        // The whole 1280 x 800 screen of the test display.
        EXPECT_EQ(full.left, 0);
        EXPECT_EQ(full.top, 0);
        EXPECT_EQ(full.right, 1280);
        EXPECT_EQ(full.bottom, 800);
        EXPECT_FALSE(Window().SkinView().Button(kMaximizeButton).IsVisible());
        EXPECT_TRUE(Window().SkinView().Button(kRestoreButton).IsVisible());
        route.restore();
        ASSERT_TRUE(RunUntil([&] { return !Window().IsMaximized(); }, 10s));
        RunFor(200ms);
        const RECT after = Frame().GetWindowRect();
        // Only the size is compared with the earlier rectangle, not the position.
        EXPECT_EQ(after.right - after.left, before.right - before.left);
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        EXPECT_TRUE(Window().SkinView().Button(kMaximizeButton).IsVisible());
        EXPECT_FALSE(Window().SkinView().Button(kRestoreButton).IsVisible());
    }
}

// Without a window manager the frame maximises itself into the work area of the monitor that
// shows it, leaving that monitor's taskbar free.
TEST_F(MainWindowTest, MaximiseLeavesTheTaskbarOfTheFramesMonitorFree)
{
    StartClient();
    struct Case {
        const char* name;
        std::vector<MonitorGeometry> monitors;
        RECT expected;
    };
    // Work areas are given as position plus size and the expected rectangle as edges: a work area
    // at (0, 30) of 1280 x 770 ends at 30 + 770 = 800, giving {0, 30, 1280, 800}. On the second
    // monitor, 600 + 680 = 1280 and 40 + 760 = 800.
    const std::vector<Case> cases = {
        {"taskbar at the top",
         {{Rect::FromSize(0, 0, 1280, 800), Rect::FromSize(0, 30, 1280, 770), 1}},
         RECT{0, 30, 1280, 800}},
        {"taskbar at the bottom",
         {{Rect::FromSize(0, 0, 1280, 800), Rect::FromSize(0, 0, 1280, 760), 1}},
         RECT{0, 0, 1280, 760}},
        {"taskbar on the left",
         {{Rect::FromSize(0, 0, 1280, 800), Rect::FromSize(60, 0, 1220, 800), 1}},
         RECT{60, 0, 1280, 800}},
        {"frame on the second monitor",
         {{Rect::FromSize(0, 0, 600, 800), Rect::FromSize(0, 0, 600, 770), 1},
          {Rect::FromSize(600, 0, 680, 800), Rect::FromSize(600, 40, 680, 760), 1}},
         RECT{600, 40, 1280, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake geometry lives for one case only and is removed at the end of the iteration,
        // after the restore.
        testing::FakeDisplayGeometry display(c.monitors);
        Window().SendMessage(WM_COMMAND, 402);
        ASSERT_TRUE(RunUntil([&] { return Window().IsMaximized(); }, 10s));
        ASSERT_TRUE(RunUntil([&] { return Frame().GetWindowRect() == c.expected; }, 5s))
            << Frame().GetWindowRect().left << "," << Frame().GetWindowRect().top << ","
            << Frame().GetWindowRect().right << "," << Frame().GetWindowRect().bottom;
        // Restoring before the next case means each case maximises from the normal state.
        Window().SendMessage(WM_COMMAND, 403);
        ASSERT_TRUE(RunUntil([&] { return !Window().IsMaximized(); }, 10s));
        RunFor(200ms);
    }
}

TEST_F(MainWindowTest, EveryExitRouteAsksFirstAndNoLeavesEverythingRunning)
{
    StartClient();
    const std::vector<std::function<void()>> routes = {
        [&] { Window().SendMessage(WM_COMMAND, 404); },   [&] { Window().SendMessage(WM_COMMAND, 7004); },
        [&] { Window().SendMessage(WM_COMMAND, 32830); }, [&] { PageCommand("$SYS_BTN_CLOSE"); },
        [&] { PageCommand("$SYS_BTN_CLOSE_LOCAL"); },
    };
    // A notice window is open (its browser exists from the first notice on).
    ASSERT_TRUE(Window().Tips().Open("about:blank"));
    // The fixture answers every message box with this value and records each box in m_boxes.
    m_answer = IDNO;
    for (std::size_t i = 0; i < routes.size(); ++i) {
        const std::size_t before = m_boxes.size();
        routes[i]();
        // Each route opens exactly one box; the count is taken before the route, so a second box
        // or none fails.
        ASSERT_TRUE(RunUntil([&] { return m_boxes.size() == before + 1; }, 10s)) << "route " << i;
        EXPECT_EQ(m_boxes.back().text, "真的想退出吗?");
        EXPECT_EQ(m_boxes.back().caption, "提示信息");
        EXPECT_EQ(m_boxes.back().flags, MB_YESNO | MB_ICONQUESTION);
    }
    EXPECT_TRUE(m_exitCodes.empty());
    // The start-up updater is awaited so the test can check that answering No left it running.
    ASSERT_TRUE(WaitFor([&] { return !m_install.UpdaterRuns().empty(); }, 15s));
    const auto updater = static_cast<pid_t>(m_install.UpdaterRuns().back().pid);
    EXPECT_TRUE(ProcessAlive(updater)) << "No leaves the updater running";
    EXPECT_TRUE(Window().Tips().HasWindow());

    m_answer = IDYES;
    Window().SendMessage(WM_COMMAND, 404);
    // The exit code is already recorded when SendMessage returns, without the main loop running.
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    EXPECT_TRUE(RunUntil([&] { return !ProcessAlive(updater); }, 10s)) << "Yes ends the held updater first";
    EXPECT_FALSE(Window().Tips().HasWindow());
}

TEST_F(MainWindowTest, UpdateCommandsLaunchTheUpdaterAsTheUserAsked)
{
    StartClient();
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 1; }, 15s));
    Window().SendMessage(WM_COMMAND, 32832);
    ASSERT_TRUE(RunUntil([&] { return m_install.UpdaterRuns().size() == 2; }, 15s));
    PageCommand("$SYS_BTN_UPDATE");
    ASSERT_TRUE(RunUntil([&] { return m_install.UpdaterRuns().size() == 3; }, 15s));
    const auto runs = m_install.UpdaterRuns();
    for (std::size_t i = 1; i < 3; ++i) {
        ASSERT_EQ(runs[i].arguments.size(), 7u);
        // Both the menu command and the page word launch with seven arguments, and this fifth one
        // is "false", unlike the start-up check's "true".
        EXPECT_EQ(runs[i].arguments[4], "false") << "a user's request is not the start-up check";
    }
}

TEST_F(MainWindowTest, CommandsWithoutActionAndUnknownWordsChangeNothing)
{
    StartClient();
    const RECT place = Frame().GetWindowRect();
    // A mark in the page's window object lasts as long as its document: a new load drops it.
    Evaluate(MainPage(), "window.__testMark = 'same document'; 1");
    Window().SendMessage(WM_COMMAND, 32785);
    Window().SendMessage(WM_COMMAND, 32834);
    PageCommand("$NOT_A_COMMAND");
    PageCommand("$SYS_BTN_VERSION");
    PageCommand("$SYS_BTN_USERFEEDBACK");
    RunFor(500ms);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_menus.requests.empty());
    EXPECT_TRUE(m_exitCodes.empty());
    EXPECT_FALSE(Window().LoginDialog().HasWindow());
    // The expression returns the mark if the page is still the same document and otherwise its
    // address, so a failure shows where the page went.
    EXPECT_EQ(Evaluate(MainPage(), "window.__testMark || location.href"), "same document")
        << "the navigation to a command word is cancelled";
    EXPECT_EQ(Frame().GetWindowRect().left, place.left);
    EXPECT_TRUE(Frame().IsWindowVisible());
}

TEST_F(MainWindowTest, RestartShowsTheHomePageAndHelpReportsTheAutorunEntry)
{
    StartClient();
    PageCommand("$SYS_BTN_HELP");
    EXPECT_TRUE(RunUntil([&] { return PageCalls(MainPage(), "SetSysAutoRunV") == R"([["1"]])"; }, 10s))
        << PageCalls(MainPage(), "SetSysAutoRunV") << ": the test installation has the autorun entry";
    // replaceState changes the address without loading a new document, so the address can match
    // the home link again only after a real navigation.
    Evaluate(MainPage(), "history.replaceState(null, '', '/index.html?elsewhere'); 1");
    Evaluate(MainPage(), "window.__testMark = 'same document'; 1");
    PageCommand("$SYS_BTN_RESTART");
    // A new document of the home page: the mark set in the old one is gone.
    EXPECT_TRUE(RunUntil(
        [&] { return Evaluate(MainPage(), "window.__testMark || location.href") == m_install.HomeLink(); }, 15s))
        << Evaluate(MainPage(), "window.__testMark || location.href");
}

TEST_F(MainWindowTest, MoreFunctionsMenuOpensJustBelowButtonZero)
{
    StartClient();
    for (const UINT id : {400u, 7000u}) {
        m_menus.requests.clear();
        Window().SendMessage(WM_COMMAND, id);
        ASSERT_EQ(m_menus.requests.size(), 1u) << id;
        const PopupMenuRequest& request = m_menus.requests[0];
        std::vector<std::string> texts;
        for (const MenuItemData& item : request.items)
            texts.push_back(item.IsSeparator() ? "-" : item.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"重新登录", "-", "更换风格", "-", "关于..."}));
        const ButtonSprite& more = Window().SkinView().Button(kMoreButton);
        // One pixel below the button's bottom, in client coordinates, converted to screen
        // coordinates.
        const POINT expected = Window().ClientToScreen(POINT{more.X(), more.Height() + 1});
        EXPECT_EQ(request.screenPoint.x, expected.x);
        EXPECT_EQ(request.screenPoint.y, expected.y);
        // With the 1024-pixel client StartClient sets up, 1024 - 125 = 899.
        EXPECT_EQ(more.X(), 1024 - 125) << "button 0 sits 125 pixels from the right edge";
        EXPECT_EQ(request.flags & (TPM_VERTICAL | TPM_RIGHTBUTTON), TPM_VERTICAL | TPM_RIGHTBUTTON);
        EXPECT_EQ(request.owner, Window().GetSafeHwnd());
    }
}

TEST_F(MainWindowTest, ThemeCycleFromAFreshStartIsRedGreenBlueBlackRedAndIsWrittenBackAtExit)
{
    StartClient();
    std::vector<std::string> themes;
    for (int i = 0; i < 5; ++i) {
        Window().SendMessage(WM_COMMAND, 32788);
        // The command changes the setting at once, so it can be read right after each message.
        themes.push_back(m_app->State().settings.defaultSkin);
    }
    // The fifth press wraps around to the first theme.
    EXPECT_EQ(themes, (std::vector<std::string>{"red\\", "green\\", "blue\\", "black\\", "red\\"}));
    m_app->ExitInstance();
    // ExitInstance writes the setting, and LoadSettings reads it back from disk.
    EXPECT_EQ(LoadSettings(Paths()).defaultSkin, "red\\");
}

TEST_F(MainWindowTest, LayoutPlacesTheCaptionButtonsAndTellsThePageItsSize)
{
    StartClient();
    ShrinkTo800By600();
    ASSERT_TRUE(RunUntil(
        [&] { return PageCalls(MainPage(), "ChangePageSize").find(R"(["800","600"])") != std::string::npos; }, 15s))
        << PageCalls(MainPage(), "ChangePageSize");
    // Button 0 at 800 - 125 = 675 follows the same 125-pixel rule as the menu test. Buttons 2 and
    // 3 share one place.
    const std::vector<std::pair<int, int>> expectedX = {{0, 675}, {1, 700}, {2, 726}, {3, 726}, {4, 752}};
    for (const auto& [button, x] : expectedX) {
        EXPECT_EQ(Window().SkinView().Button(button).X(), x) << "button " << button;
        EXPECT_EQ(Window().SkinView().Button(button).Y(), 1) << "button " << button;
    }
    EXPECT_EQ(Window().SkinView().Button(kHomeTabButton).State(), ButtonSprite::kPressed)
        << "the home tab shows pressed";
    EXPECT_EQ(Evaluate(MainPage(), "document.body.classList.contains('framed') ? 'framed' : 'plain'"), "framed")
        << "the page hides its own window buttons inside the client's caption";
}

// The open dialog window titled title, as the framework knows it.
CWnd* OpenDialogTitled(const std::string& title)
{
    // Walks every toplevel window and keeps the last visible one whose title matches.
    // gtk_window_list_toplevels returns a new list but does not reference the windows in it, so
    // only the list is freed.
    CWnd* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        const char* text = gtk_window_get_title(window);
        if (text != nullptr && title == text && gtk_widget_get_visible(GTK_WIDGET(window))) {
            found = CWnd::FromWidget(GTK_WIDGET(window));
        }
    }
    g_list_free(windows);
    return found;
}

TEST_F(MainWindowTest, AboutCommandsOpenTheTestDialogWhoseButtonsWork)
{
    StartClient();
    for (const UINT id : {32783u, 32796u}) {
        SCOPED_TRACE(id);
        m_boxes.clear();
        bool sawDialog = false;
        // Registered before the command because the dialog runs its own modal loop inside
        // SendMessage; these steps run from that loop on the 20 ms timeout and close the dialog.
        RunWhen([&] { return OpenDialogTitled("关于...") != nullptr; },
                [&] {
                    CWnd* about = OpenDialogTitled("关于...");
                    sawDialog = true;
                    about->SendMessage(WM_COMMAND, 1023); // "读注册": the test installation has the entry
                    about->SendMessage(WM_COMMAND, IDCANCEL);
                });
        Window().SendMessage(WM_COMMAND, id);
        // SendMessage returns only after the dialog has closed, so both the flag and the box are
        // already set here.
        EXPECT_TRUE(sawDialog);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, "ok");
        EXPECT_EQ(OpenDialogTitled("关于..."), nullptr) << "Cancel closes it";
    }
}

TEST(OwnerDrawnMenus, TrayMenuKeepsItsSeparatorsAndShowsItsDefaultItemBold)
{
    const std::optional<MenuResource> tray = LoadMenuResource(ID_TRAY_MENU);
    ASSERT_TRUE(tray.has_value());
    // The position and owner do not matter here; only the items are compared.
    PopupMenuRequest request = MenuRequestFor(*tray, POINT{0, 0}, HWND{});
    request.defaultPosition = 0;
    const Menu menu = MenuFromRequest(request);
    // Equal counts show that no separator was dropped when building the menu.
    ASSERT_EQ(menu.items.size(), tray->items.size());
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.items[i].Is(kMenuSeparator), tray->items[i].IsSeparator());
        EXPECT_EQ(menu.items[i].Is(kMenuDefault), i == 0);
        if (!tray->items[i].IsSeparator()) {
            EXPECT_EQ(menu.items[i].id, static_cast<int>(tray->items[i].id));
            EXPECT_EQ(menu.items[i].text, tray->items[i].text);
        }
    }
    EXPECT_EQ(menu.items[0].text, "显示主窗口");
    // With no default position, no item is marked as the default.
    request.defaultPosition.reset();
    for (const MenuItem& item : MenuFromRequest(request).items)
        EXPECT_FALSE(item.Is(kMenuDefault));
}

} // namespace
} // namespace telvara::testing
