// Journeys of a screen-reader user: the caption's drawn buttons and the owner-drawn menus as the
// accessibility bus shows them (role, name, states, place), pressed through their actions, the
// highlight followed by focus and selection events, and the keyboard reaching every command.
// Each case runs in a process of its own on a private session bus with its accessibility bus.
#include "tests/e2e/AccessibilityTree.h"
#include "tests/e2e/JourneyFixture.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara::testing {
namespace {

// One entry that a menu's children are checked against, position by position, in ExpectItems: the
// role it must have and the accessible name it must show.
struct ExpectedItem {
    AtspiRole role;
    std::string name;
};

// Builds the expected children of a menu from their names in order. An empty name stands for a
// separator, which is expected with an empty name; any other name is expected as a menu item. For
// example, Items({"About", "", "login"}) gives a menu item "About", then a separator, then a menu
// item "login".
std::vector<ExpectedItem> Items(std::initializer_list<const char*> names)
{
    std::vector<ExpectedItem> items;
    for (const char* name : names) {
        if (std::string(name).empty())
            items.push_back({ATSPI_ROLE_SEPARATOR, ""});
        else
            items.push_back({ATSPI_ROLE_MENU_ITEM, name});
    }
    return items;
}

// Renders each object as its role's enum number and its name, such as "[role 'About'] ", so a
// failed count in ExpectItems shows what the menu really held.
std::string Describe(const std::vector<Accessible>& objects)
{
    std::string text;
    for (const Accessible& a : objects)
        text += "[" + std::to_string(a.Role()) + " '" + a.Name() + "'] ";
    return text;
}

// Journey cases that also talk to the accessibility bus. StartShown, or a test's own equivalent
// steps, must run before the helpers below, because they search m_app and read the window's
// geometry from m_main.
class AccessibilityJourney : public Journey {
protected:
    // The skip comes before Journey::SetUp, so nothing is started when there is no session bus to
    // reach the accessibility bus through.
    void SetUp() override
    {
        if (getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
            GTEST_SKIP() << "no session bus: run under dbus-run-session";
        Journey::SetUp();
        // When the base set-up skipped or failed fatally, the rest is left out, so atspi is never
        // initialised for a case that will not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // 1: already set up by an earlier case of this process.
        ASSERT_GE(atspi_init(), 0) << "the accessibility bus is not reachable";
    }

    // The order matters: the service first, then the client, then the main page's X window (kept
    // in m_main), and only then the client's application on the accessibility bus (kept in m_app),
    // which can appear some time after the window.
    void StartShown()
    {
        ASSERT_TRUE(m_install.StartService());
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        ASSERT_TRUE((m_main = WaitMainPageShown(m_client.Pid())).has_value()) << "the main page never showed";
        ASSERT_TRUE(PumpUntil([&] { return static_cast<bool>(m_app = ApplicationOf(m_client.Pid())); }, kReact))
            << "the client is not on the accessibility bus";
    }

    // The object of that role and name in the client, once it is there.
    Accessible WaitObject(AtspiRole role, const std::string& name)
    {
        Accessible found;
        // PumpUntil's answer is not used. After a timeout, found holds the last FindFirst result,
        // and callers check it with ASSERT_TRUE.
        PumpUntil([&] { return static_cast<bool>(found = FindFirst(m_app, role, name)); }, kReact);
        return found;
    }

    // The open menu of that name, with its items as listed, once it is there.
    Accessible WaitMenu(const std::string& name)
    {
        Accessible menu;
        PumpUntil(
            [&] {
                // An object that exists but is not yet showing keeps the loop polling, so a menu
                // that has been built but not yet mapped does not count as open.
                menu = FindFirst(m_app, ATSPI_ROLE_MENU, name);
                return menu && menu.Has(ATSPI_STATE_SHOWING);
            },
            kReact);
        return menu;
    }

    // The count is asserted first, so the loop never indexes past expected; a mismatch prints
    // every child through Describe. Each menu item must be sensitive and showing and offer exactly
    // one action, "click". Each separator must offer none.
    void ExpectItems(const Accessible& menu, const std::vector<ExpectedItem>& expected)
    {
        const std::vector<Accessible> items = menu.Children();
        ASSERT_EQ(items.size(), expected.size()) << Describe(items);
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].Role(), expected[i].role) << "item " << i;
            EXPECT_EQ(items[i].Name(), expected[i].name) << "item " << i;
            if (expected[i].role == ATSPI_ROLE_MENU_ITEM) {
                EXPECT_TRUE(items[i].Has(ATSPI_STATE_SENSITIVE)) << expected[i].name;
                EXPECT_TRUE(items[i].Has(ATSPI_STATE_SHOWING)) << expected[i].name;
                EXPECT_EQ(items[i].ActionNames(), std::vector<std::string>{"click"}) << expected[i].name;
            } else {
                EXPECT_TRUE(items[i].ActionNames().empty()) << "a separator has no action";
            }
        }
    }

    // Returns the first child with that name, or an empty Accessible when no child has it; callers
    // then query that empty object directly.
    Accessible Item(const Accessible& menu, const std::string& name)
    {
        for (const Accessible& item : menu.Children()) {
            if (item.Name() == name)
                return item;
        }
        return {};
    }

    // The focus gains of the menu's items seen so far, by the items' names, in order.
    static std::vector<std::string> FocusGains(const EventRecorder& events, const Accessible& menu)
    {
        std::vector<std::string> items;
        for (const Accessible& item : menu.Children())
            items.push_back(item.Name());
        std::vector<std::string> names;
        for (const SeenEvent& event : events.Events()) {
            if (event.type == "object:state-changed:focused" && event.detail1 == 1 && !event.source.empty() &&
                std::find(items.begin(), items.end(), event.source) != items.end())
                names.push_back(event.source);
        }
        return names;
    }

    // Saves the picture under the build directory's a11y-screenshots folder as name plus ".png".
    void Shoot(const std::string& name)
    {
        SaveScreenshot(fs::path(TELVARA_BINARY_DIR) / "a11y-screenshots" / (name + ".png"));
    }

    // A window that is no longer in m_x's list of all windows counts as not shown, so a destroyed
    // popup passes as well as an unmapped one.
    bool Shown(Window id)
    {
        for (const XWindowInfo& w : m_x->AllWindows()) {
            if (w.id == id)
                return w.viewable;
        }
        return false;
    }

    // The main page's X window as found by StartShown; tests dereference it without checking
    // again.
    std::optional<XWindowInfo> m_main;
    // The client's application object on the accessibility bus; each object search starts from it.
    Accessible m_app;
};

TEST_F(AccessibilityJourney, CaptionButtonsAreNamedButtonsPlacedWhereTheyAreDrawn)
{
    ASSERT_NO_FATAL_FAILURE(StartShown());
    struct Case {
        std::string name;
        CaptionButton button;
    };
    // The caption buttons that must be on the bus with these names; the name comes first so
    // SCOPED_TRACE labels each failure.
    const std::vector<Case> cases{{"更多功能", CaptionButton::More},
                                  {"最小化", CaptionButton::Minimise},
                                  {"最大化", CaptionButton::Maximise},
                                  {"关闭", CaptionButton::Close}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Accessible button = WaitObject(ATSPI_ROLE_PUSH_BUTTON, c.name);
        ASSERT_TRUE(button) << "no push button named " << c.name;
        EXPECT_TRUE(button.Has(ATSPI_STATE_SHOWING));
        EXPECT_TRUE(button.Has(ATSPI_STATE_VISIBLE));
        EXPECT_TRUE(button.Has(ATSPI_STATE_SENSITIVE));
        EXPECT_EQ(button.ActionNames(), std::vector<std::string>{"click"});
        // Every caption button must sit under the title bar's accessible object, not directly
        // under the frame.
        EXPECT_EQ(button.Parent().Name(), "标题栏");
        const auto extents = button.Extents();
        // The drawn place is relative to the window and is computed for the window's current size.
        // For a window at x 100 and a button drawn at x 40, the extents must start at x 140.
        const auto drawn = CaptionButtonPlace(m_install.Folder(), c.button, m_main->width, m_main->height);
        ASSERT_TRUE(extents.has_value() && drawn.has_value());
        EXPECT_EQ(extents->x, m_main->x + drawn->x);
        EXPECT_EQ(extents->y, m_main->y + drawn->y);
        EXPECT_EQ(extents->width, drawn->width);
        EXPECT_EQ(extents->height, drawn->height);
        // Beyond the exact match, the whole extents rectangle must lie inside the main window's
        // rectangle.
        EXPECT_TRUE(extents->x >= m_main->x && extents->x + extents->width <= m_main->x + m_main->width &&
                    extents->y >= m_main->y && extents->y + extents->height <= m_main->y + m_main->height);
    }
    // Restore is there but not shown while the window is not maximised; the home tab is a
    // selected toggle button.
    const Accessible restore = WaitObject(ATSPI_ROLE_PUSH_BUTTON, "还原");
    ASSERT_TRUE(restore);
    EXPECT_FALSE(restore.Has(ATSPI_STATE_SHOWING));
    const Accessible home = WaitObject(ATSPI_ROLE_TOGGLE_BUTTON, "首页");
    ASSERT_TRUE(home);
    EXPECT_TRUE(home.Has(ATSPI_STATE_CHECKED));
    // The main window is a frame with its name, shown and active.
    const Accessible frame = WaitObject(ATSPI_ROLE_FRAME, "Telvara");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame.Has(ATSPI_STATE_SHOWING));
}

// On a screen of scale factor 2 the toolkit reports places in logical pixels, as it lays out its
// own widgets: the extents, doubled, cover the device pixels where the button is drawn.
class ScaledAccessibilityJourney : public AccessibilityJourney {
protected:
    // The larger screen is set in the constructor, before SetUp, which is where the base fixture
    // uses it.
    ScaledAccessibilityJourney() { m_screenSize = "1920x1080x24"; }
    void SetUp() override
    {
        // GDK_SCALE is set before the base SetUp, so every client started afterwards sees it.
        m_environment.Set("GDK_SCALE", "2");
        AccessibilityJourney::SetUp();
    }
};

TEST_F(ScaledAccessibilityJourney, CaptionButtonExtentsCoverWhereTheyAreDrawn)
{
    constexpr int kScale = 2;
    ASSERT_TRUE(m_install.StartService());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    // Only a viewable main window is waited for here; the main-page wait used by StartShown is not
    // used.
    ASSERT_TRUE(WaitFor([&] { return (m_main = MainWindow(m_client.Pid())) && m_main->viewable; }, kReact));
    ASSERT_TRUE(PumpUntil([&] { return static_cast<bool>(m_app = ApplicationOf(m_client.Pid())); }, kReact));
    for (auto [name, which] : {std::pair{"最小化", CaptionButton::Minimise}, std::pair{"关闭", CaptionButton::Close},
                               std::pair{"更多功能", CaptionButton::More}}) {
        SCOPED_TRACE(name);
        const Accessible button = WaitObject(ATSPI_ROLE_PUSH_BUTTON, name);
        ASSERT_TRUE(button);
        const auto extents = button.Extents();
        // The layout is asked for at the logical size, which is the device size halved with
        // integer division.
        const auto drawn =
            CaptionButtonPlace(m_install.Folder(), which, m_main->width / kScale, m_main->height / kScale);
        ASSERT_TRUE(extents.has_value() && drawn.has_value());
        // Extents are logical and the window origin is in device pixels. For a window at x 200 and
        // a button drawn at logical x 50, the extents x must be 125, since 125 × 2 = 200 + 50 × 2.
        // Widths and heights compare unscaled.
        EXPECT_EQ(extents->x * kScale, m_main->x + drawn->x * kScale);
        EXPECT_EQ(extents->y * kScale, m_main->y + drawn->y * kScale);
        EXPECT_EQ(extents->width, drawn->width);
        EXPECT_EQ(extents->height, drawn->height);
    }
}

TEST_F(AccessibilityJourney, MinimiseAndCloseActionsDoWhatTheirClicksDo)
{
    ASSERT_NO_FATAL_FAILURE(StartShown());
    IconifyRequests iconify;
    // The iconify watcher is opened before the action is done, so the request it must see comes
    // after it starts watching.
    ASSERT_TRUE(iconify.Open());
    const Accessible minimise = WaitObject(ATSPI_ROLE_PUSH_BUTTON, "最小化");
    ASSERT_TRUE(minimise);
    ASSERT_TRUE(minimise.DoAction());
    EXPECT_TRUE(WaitFor([&] { return iconify.Seen(m_main->id); }, kReact)) << "minimise asked for no iconify";

    const Accessible close = WaitObject(ATSPI_ROLE_PUSH_BUTTON, "关闭");
    ASSERT_TRUE(close);
    ASSERT_TRUE(close.DoAction());
    std::optional<XWindowInfo> box;
    ASSERT_TRUE(WaitFor([&] { return (box = ViewableNamed(m_client.Pid(), "提示信息")).has_value(); }, kReact))
        << "close opened no exit box";
    // The box is named for a screen reader too.
    std::vector<Accessible> named;
    PumpUntil(
        [&] {
            // The list is cleared on each poll, so matches from earlier polls do not pile up.
            named.clear();
            FindAll(
                m_app, [](const Accessible& a) { return a.Name() == "提示信息" && a.Has(ATSPI_STATE_SHOWING); }, named);
            return !named.empty();
        },
        kReact);
    EXPECT_FALSE(named.empty()) << "the exit box has no accessible name";
    // Its "否" is the box's own button, pressed through its action rather than at a place.
    const Accessible no = WaitObject(ATSPI_ROLE_PUSH_BUTTON, "否");
    ASSERT_TRUE(no) << "the exit box's buttons are not on the accessibility bus";
    ASSERT_TRUE(no.DoAction());
    // Choosing "否" must close the box and leave the client running.
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "提示信息"); }, kReact));
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

TEST_F(AccessibilityJourney, FrameMenuByKeyboardIsAMenuWhoseHighlightIsFollowedAndWhoseItemsChoose)
{
    ASSERT_NO_FATAL_FAILURE(StartShown());
    // The recorder is made before any key is sent, so the focus and selection events of the whole
    // walk through the menu are kept.
    EventRecorder events({"object:state-changed:focused", "object:state-changed:selected"});
    ASSERT_TRUE(ClickCaption(*m_main));
    // The caption is clicked and the window focused synchronously, so the keys that follow reach
    // the main window.
    ASSERT_EQ(Xdotool("windowfocus --sync " + std::to_string(m_main->id)), 0);
    ASSERT_EQ(Xdotool("key shift+F10"), 0);
    auto window = WaitPopupMenu(m_client.Pid());
    ASSERT_TRUE(window.has_value()) << "Shift+F10 opened no menu";
    const Accessible menu = WaitMenu("窗口菜单");
    ASSERT_TRUE(menu) << "the frame menu is not a menu on the accessibility bus";
    ASSERT_NO_FATAL_FAILURE(ExpectItems(menu, Items({"About", "", "login", "update", "pop-tips", "", "exit"})));
    Shoot("frame-menu-1-opened-by-shift-f10");

    ASSERT_EQ(Xdotool("key Down"), 0);
    EXPECT_TRUE(PumpUntil([&] { return events.Seen("object:state-changed:focused", "About"); }, kReact))
        << "no focus event for the first item";
    Shoot("frame-menu-2-down-about-focused");
    ASSERT_EQ(Xdotool("key Down"), 0);
    // The separator is passed over.
    EXPECT_TRUE(PumpUntil([&] { return events.Seen("object:state-changed:focused", "login"); }, kReact));
    EXPECT_TRUE(events.Seen("object:state-changed:selected", "login"));
    EXPECT_TRUE(events.Seen("object:state-changed:focused", "About", 0)) << "the first item kept its focus";
    // Exactly two focus gains on this menu's items, About then login, show that the separator
    // between them never took focus.
    EXPECT_EQ(FocusGains(events, menu), (std::vector<std::string>{"About", "login"}));
    EXPECT_TRUE(Item(menu, "login").Has(ATSPI_STATE_FOCUSED));
    EXPECT_FALSE(Item(menu, "About").Has(ATSPI_STATE_FOCUSED));
    Shoot("frame-menu-3-down-login-focused");

    // Choosing through the action opens what the entry opens.
    const Accessible login = Item(menu, "login");
    ASSERT_TRUE(login.DoAction());
    EXPECT_TRUE(WaitFor([&] { return ViewableNamed(m_client.Pid(), "Telvara 登录").has_value(); }, kReact))
        << "login did not open the login window";
    // After the chosen entry acts, the popup's own X window must stop being viewable.
    EXPECT_TRUE(WaitFor([&] { return !Shown(window->id); }, kReact));
    EXPECT_TRUE(WaitObject(ATSPI_ROLE_FRAME, "Telvara 登录") || WaitObject(ATSPI_ROLE_DIALOG, "Telvara 登录"))
        << "the login window has no accessible name";
    // The item of the menu that went is defunct for a reader still holding it: asking it for its
    // state, place or action answers without a crash.
    EXPECT_TRUE(PumpUntil([&] { return login.Has(ATSPI_STATE_DEFUNCT); }, kReact));
    EXPECT_FALSE(login.Has(ATSPI_STATE_SHOWING));
    EXPECT_FALSE(login.DoAction());
    const auto gone = login.Extents();
    // Either no extents come back, or an empty rectangle does.
    EXPECT_TRUE(!gone || (gone->width <= 0 && gone->height <= 0));
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

TEST_F(AccessibilityJourney, F10OpensTheMoreFunctionsMenuWhosePointerHighlightIsFollowed)
{
    ASSERT_NO_FATAL_FAILURE(StartShown());
    EventRecorder events({"object:state-changed:focused", "object:state-changed:selected"});
    ASSERT_TRUE(ClickCaption(*m_main));
    ASSERT_EQ(Xdotool("windowfocus --sync " + std::to_string(m_main->id)), 0);
    ASSERT_EQ(Xdotool("key F10"), 0);
    auto window = WaitPopupMenu(m_client.Pid());
    ASSERT_TRUE(window.has_value()) << "F10 opened no menu";
    const Accessible menu = WaitMenu("更多功能");
    ASSERT_TRUE(menu) << "the more-functions menu is not a menu on the accessibility bus";
    ASSERT_NO_FATAL_FAILURE(ExpectItems(menu, Items({"重新登录", "", "更换风格", "", "关于..."})));

    // The item's extents are where it is drawn: the pointer put there highlights it.
    const Accessible style = Item(menu, "更换风格");
    const auto place = style.Extents();
    ASSERT_TRUE(place.has_value());
    // The item's extents must lie within the popup's X window.
    EXPECT_TRUE(place->x >= window->x && place->y >= window->y &&
                place->x + place->width <= window->x + window->width &&
                place->y + place->height <= window->y + window->height);
    // The pointer goes to the item's centre: an item at x 300 and width 120 gives x 360.
    ASSERT_EQ(Xdotool("mousemove " + Point(place->x + place->width / 2, place->y + place->height / 2)), 0);
    EXPECT_TRUE(PumpUntil([&] { return events.Seen("object:state-changed:focused", "更换风格"); }, kReact))
        << "the pointer's highlight sent no focus event";
    EXPECT_TRUE(events.Seen("object:state-changed:selected", "更换风格"));
    ASSERT_EQ(Xdotool("key Down"), 0); // the separator is passed over
    EXPECT_TRUE(PumpUntil([&] { return events.Seen("object:state-changed:focused", "关于..."); }, kReact));
    Shoot("more-menu-about-focused");

    // The action is done directly on the item found in the menu, without moving the keyboard
    // highlight onto it first.
    ASSERT_TRUE(Item(menu, "关于...").DoAction());
    EXPECT_TRUE(WaitFor([&] { return ViewableNamed(m_client.Pid(), "关于...").has_value(); }, kReact))
        << "the action did not open the about dialog";
    std::vector<Accessible> about;
    PumpUntil(
        [&] {
            about.clear();
            FindAll(
                m_app,
                [](const Accessible& a) {
                    return a.Name() == "关于..." && (a.Role() == ATSPI_ROLE_DIALOG || a.Role() == ATSPI_ROLE_FRAME);
                },
                about);
            return !about.empty();
        },
        kReact);
    EXPECT_FALSE(about.empty()) << "the about dialog has no accessible name";
}

TEST_F(AccessibilityJourney, EscapeClosesAMenuAndTheCaptionKeysAct)
{
    ASSERT_NO_FATAL_FAILURE(StartShown());
    ASSERT_TRUE(ClickCaption(*m_main));
    ASSERT_EQ(Xdotool("windowfocus --sync " + std::to_string(m_main->id)), 0);
    ASSERT_EQ(Xdotool("key F10"), 0);
    ASSERT_TRUE(WaitPopupMenu(m_client.Pid()).has_value());
    ASSERT_EQ(Xdotool("key Escape"), 0);
    // Escape must leave no popup menu of the client.
    EXPECT_TRUE(NoPopupMenu(m_client.Pid()));

    IconifyRequests iconify;
    ASSERT_TRUE(iconify.Open());
    ASSERT_EQ(Xdotool("key alt+F9"), 0);
    EXPECT_TRUE(WaitFor([&] { return iconify.Seen(m_main->id); }, kReact)) << "Alt+F9 did not minimise";

    // After minimising, the main window is focused again, so Alt+F10 reaches it.
    ASSERT_EQ(Xdotool("windowfocus --sync " + std::to_string(m_main->id)), 0);
    ASSERT_EQ(Xdotool("key alt+F10"), 0);
    // Maximised is read as the main window's width equalling the screen's; the second Alt+F10 must
    // bring it back to kMainWidth.
    EXPECT_TRUE(WaitFor(
        [&] {
            auto main = MainWindow(m_client.Pid());
            return main && main->width == kScreenWidth;
        },
        kReact))
        << "Alt+F10 did not maximise";
    ASSERT_EQ(Xdotool("key alt+F10"), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
            auto main = MainWindow(m_client.Pid());
            return main && main->width == kMainWidth;
        },
        kReact))
        << "a second Alt+F10 did not restore";

    ASSERT_EQ(Xdotool("key alt+F4"), 0);
    EXPECT_TRUE(WaitFor([&] { return ViewableNamed(m_client.Pid(), "提示信息").has_value(); }, kReact))
        << "Alt+F4 opened no exit box";
}

TEST_F(AccessibilityJourney, TrayMenuIsAMenuAndTheHiddenMainWindowIsNotShowing)
{
    ASSERT_TRUE(m_install.StartService());
    // Autorun is enabled before the client starts, so this start places the main window in the
    // tray.
    ASSERT_TRUE(CommandOutput(CtlPath() + " autorun enable").has_value());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    std::optional<XWindowInfo> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon(m_client.Pid())).has_value(); }, 10s)) << "no tray icon";
    ASSERT_TRUE(PumpUntil([&] { return static_cast<bool>(m_app = ApplicationOf(m_client.Pid())); }, kReact));
    // The main window waits in the tray: a reader finds it neither showing nor active.
    std::vector<Accessible> frames;
    // When no frame is found, the loop checks nothing; the caption button check below still runs.
    FindAll(
        m_app, [](const Accessible& a) { return a.Role() == ATSPI_ROLE_FRAME && a.Name() == "Telvara"; }, frames);
    for (const Accessible& frame : frames) {
        EXPECT_FALSE(frame.Has(ATSPI_STATE_SHOWING));
        EXPECT_FALSE(frame.Has(ATSPI_STATE_ACTIVE));
    }
    // The button is searched for once, without waiting, because m_app was already reached above.
    EXPECT_FALSE(FindFirst(m_app, ATSPI_ROLE_PUSH_BUTTON, "最小化").Has(ATSPI_STATE_SHOWING));

    EventRecorder events({"object:state-changed:focused"});
    // The tray icon's centre is clicked, using the icon's X window geometry.
    ASSERT_TRUE(ClickAt(icon->CentreX(), icon->CentreY(), 3));
    ASSERT_TRUE(WaitPopupMenu(m_client.Pid()).has_value()) << "the tray menu did not open";
    const Accessible menu = WaitMenu("托盘菜单");
    ASSERT_TRUE(menu) << "the tray menu is not a menu on the accessibility bus";
    ASSERT_NO_FATAL_FAILURE(ExpectItems(menu, Items({"显示主窗口", "", "检查更新", "", "退出"})));
    // The item a double-click on the icon chooses is drawn bold, and marked default.
    EXPECT_TRUE(Item(menu, "显示主窗口").Has(ATSPI_STATE_IS_DEFAULT));
    EXPECT_FALSE(Item(menu, "检查更新").Has(ATSPI_STATE_IS_DEFAULT));
    ASSERT_EQ(Xdotool("key Down"), 0);
    EXPECT_TRUE(PumpUntil([&] { return events.Seen("object:state-changed:focused", "显示主窗口"); }, kReact));
    Shoot("tray-menu-show-focused");
    ASSERT_TRUE(Item(menu, "显示主窗口").DoAction());
    auto main = WaitMainPageShown(m_client.Pid());
    ASSERT_TRUE(main.has_value()) << "the action did not show the main window";
    // Showing is polled, because the frame's state can change some time after the X window
    // appears.
    EXPECT_TRUE(PumpUntil(
        [&] {
            const Accessible frame = FindFirst(m_app, ATSPI_ROLE_FRAME, "Telvara");
            return frame && frame.Has(ATSPI_STATE_SHOWING);
        },
        kReact))
        << "the shown main window is not showing for a reader";
}

// The same controls and menus for a user who asks for English: the names in English, the frame
// menu's entries as in every language.
class EnglishAccessibilityJourney : public AccessibilityJourney {
protected:
    void SetUp() override
    {
        // The language is set before the base SetUp starts anything, so the client comes up in
        // English.
        m_english.emplace();
        AccessibilityJourney::SetUp();
    }
    void TearDown() override
    {
        // The language is dropped only after the base TearDown, so it stays set until the journey
        // has ended.
        AccessibilityJourney::TearDown();
        m_english.reset();
    }

private:
    std::optional<telvara::testing::EnglishLanguage> m_english;
};

TEST_F(EnglishAccessibilityJourney, ButtonsAndMenusAreNamedInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(StartShown());
    for (const char* name : {"More Functions", "Minimize", "Maximize", "Close"}) {
        const Accessible button = WaitObject(ATSPI_ROLE_PUSH_BUTTON, name);
        ASSERT_TRUE(button) << "no push button named " << name;
        EXPECT_EQ(button.Parent().Name(), "Title Bar");
    }
    EXPECT_TRUE(WaitObject(ATSPI_ROLE_TOGGLE_BUTTON, "Home"));
    // A Chinese name left on any button would mean a label missed the translation.
    EXPECT_FALSE(FindFirst(m_app, ATSPI_ROLE_PUSH_BUTTON, "最小化")) << "a name stayed as written";

    ASSERT_TRUE(ClickCaption(*m_main));
    ASSERT_EQ(Xdotool("windowfocus --sync " + std::to_string(m_main->id)), 0);
    ASSERT_EQ(Xdotool("key F10"), 0);
    const Accessible more = WaitMenu("More Functions");
    ASSERT_TRUE(more) << "the more-functions menu is not named in English";
    ASSERT_NO_FATAL_FAILURE(ExpectItems(more, Items({"Sign In Again", "", "Change Style", "", "About..."})));
    Shoot("english-more-functions-menu");
    ASSERT_EQ(Xdotool("key Escape"), 0);
    ASSERT_TRUE(NoPopupMenu(m_client.Pid()));

    ASSERT_EQ(Xdotool("key shift+F10"), 0);
    const Accessible frame = WaitMenu("Window Menu");
    ASSERT_TRUE(frame) << "the frame menu is not named in English";
    // The frame menu's entries are the same as in the Chinese case; only the menu's own name
    // changes.
    ASSERT_NO_FATAL_FAILURE(ExpectItems(frame, Items({"About", "", "login", "update", "pop-tips", "", "exit"})));
    ASSERT_EQ(Xdotool("key Escape"), 0);
}

} // namespace
} // namespace telvara::testing
