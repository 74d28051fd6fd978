// The tray icon: its states, callback messages and menu with a fake tray host, a real
// GtkStatusIcon embedded in trayer and clicked with xdotool, and its balloons shown through a
// notification service on a private session bus.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/CFrameWnd.h"
#include "platform/tray/TrayIcon.h"
#include "tests/support/ChoosingPresenter.h"
#include "tests/support/Display.h"
#include "tests/support/NotificationsInterface.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PrivateSessionBus.h"

namespace telvara {
namespace {

using testing::ChoosingPresenter;
using testing::RunFor;
using testing::RunUntil;

// A status icon with no tray host behind it. Add succeeds or fails as addResult says, and every
// Add and Remove is counted. The tooltip of the last Add is kept, so tests can see what TrayIcon
// handed on. Fire lets a test deliver an event such as a click or Embedded through the base
// class's Raise, so the tray's handlers run without a real tray.
class FakeStatusIcon : public StatusIcon {
public:
    // What the next Add reports, and whether the icon then counts as shown; false plays a host
    // that will not take the icon.
    bool addResult = true;
    int adds = 0;
    int removes = 0;
    bool shown = false;
    std::string tooltip;
    // The tooltip is recorded even when the add is made to fail.
    bool Add(GdkPixbuf*, const std::string& tip) override
    {
        ++adds;
        tooltip = tip;
        shown = addResult;
        return addResult;
    }
    // Reports whether something was shown, so removing an icon that was never added, or was
    // already removed, gives false.
    bool Remove() override
    {
        ++removes;
        const bool was = shown;
        shown = false;
        return was;
    }
    // Follows shown: embedded only between a successful Add and the next Remove.
    bool IsEmbedded() const override { return shown; }
    std::optional<Rect> Geometry() const override { return std::nullopt; }
    // For example, Fire(StatusIconEvent::RightButtonUp) reaches the frame as a WM_TRAY_CALLBACK
    // carrying WM_RBUTTONUP.
    void Fire(StatusIconEvent event) { Raise(event); }
};

// A frame that hands tray callbacks to the icon and records commands, like the main frame.
class TrayFrame : public CFrameWnd {
public:
    // Must be set before any callback arrives, since OnTrayCallback uses it without a check.
    TrayIcon* tray = nullptr;
    // The lParam of each callback in order, which is the mouse message such as WM_LBUTTONDBLCLK.
    std::vector<LPARAM> callbacks;
    std::vector<UINT> commands;
    // Records the callback, then hands it to the icon and returns the icon's answer through the
    // message map.
    LRESULT OnTrayCallback(WPARAM w, LPARAM l)
    {
        callbacks.push_back(l);
        return tray->OnTrayNotification(w, l);
    }
    // Reports every command as handled, so nothing reaches CFrameWnd's own command routing.
    bool OnCmdMsg(UINT id) override
    {
        commands.push_back(id);
        return true;
    }
    DECLARE_MESSAGE_MAP()
};

// Only WM_TRAY_CALLBACK is routed here; every other message takes CFrameWnd's path.
BEGIN_MESSAGE_MAP(TrayFrame, CFrameWnd)
    ON_MESSAGE(WM_TRAY_CALLBACK, OnTrayCallback)
END_MESSAGE_MAP()

constexpr const char* kTooltip = "Telvara: 双击弹出主窗口,右键弹出菜单项...";

// Skips without a display and installs m_presenter for popup menus. A menu then records its
// request and answers with m_presenter.choice at once, instead of waiting for a user.
class TrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TELVARA_REQUIRE_DISPLAY();
        // The presenter in place before this one; TearDown looks at it to decide whether to clear
        // the presenter.
        m_previous = SetPopupMenuPresenter(&m_presenter);
    }
    void TearDown() override
    {
        if (m_previous != nullptr) {
            SetPopupMenuPresenter(nullptr);
        }
    }
    ChoosingPresenter m_presenter;
    PopupMenuPresenter* m_previous = nullptr;
};

// A fresh fake and TrayIcon per case. "created hidden" never calls Add and still reports success.
// A failed Add is reported as false and leaves the icon hidden and removed. Only a successful Add
// leaves a re-add pending.
TEST_F(TrayTest, StatesFollowAddAndRemove)
{
    TrayFrame frame;
    ASSERT_TRUE(frame.LoadFrame("tray"));
    // hidden is Create's last argument, result is Create's return value, and adds is how many
    // times the fake's Add ran.
    struct Case {
        const char* name;
        bool hidden;
        bool addWorks;
        bool result;
        bool hiddenAfter;
        bool removedAfter;
        bool pendingAfter;
        int adds;
    };
    const Case cases[] = {
        {"added", false, true, true, false, false, true, 1},
        {"add failed", false, false, false, true, true, false, 1},
        {"created hidden", true, true, true, true, true, false, 0},
    };
    for (const Case& c : cases) {
        auto backend = std::make_unique<FakeStatusIcon>();
        // The raw pointer is taken before the move, while TrayIcon owns the fake for the rest of
        // the loop body.
        FakeStatusIcon* fake = backend.get();
        fake->addResult = c.addWorks;
        TrayIcon tray(std::move(backend));
        EXPECT_EQ(tray.Create("", &frame, WM_TRAY_CALLBACK, kTooltip, nullptr, ID_TRAY_MENU, c.hidden), c.result)
            << c.name;
        EXPECT_EQ(tray.IsHidden(), c.hiddenAfter) << c.name;
        EXPECT_EQ(tray.IsRemoved(), c.removedAfter) << c.name;
        EXPECT_EQ(tray.IsReAddPending(), c.pendingAfter) << c.name;
        EXPECT_EQ(fake->adds, c.adds) << c.name;
        // From any of the three starting states, RemoveIcon ends hidden, removed and with no
        // re-add pending.
        tray.RemoveIcon();
        EXPECT_TRUE(tray.IsHidden() && tray.IsRemoved() && !tray.IsReAddPending()) << c.name;
        // A second RemoveIcon must not reach the backend again, so the fake's count of removes
        // stays the same.
        const int removes = fake->removes;
        tray.RemoveIcon();
        EXPECT_EQ(fake->removes, removes) << c.name << ": removing twice does nothing the second time";
    }
}

// Sixty 3-byte characters make 180 bytes, over the 127-byte limit. The tooltip handed to Add must
// be valid UTF-8 within that limit, and must be a multiple of 3 bytes. For example, 126 bytes (42
// characters) passes, while 127 bytes would split a character.
TEST_F(TrayTest, TooltipIsKeptWholeOrCutOnACharacterBoundary)
{
    auto backend = std::make_unique<FakeStatusIcon>();
    FakeStatusIcon* fake = backend.get();
    TrayIcon tray(std::move(backend));
    // No frame is given: only the tooltip reaching the fake's Add is checked here.
    tray.Create("", nullptr, WM_TRAY_CALLBACK, kTooltip, nullptr, ID_TRAY_MENU, false);
    // kTooltip is well under the limit, so it arrives byte for byte.
    EXPECT_EQ(fake->tooltip, kTooltip);
    // Removed first, so the second Create starts again from a removed icon.
    tray.RemoveIcon();
    std::string longTip;
    for (int i = 0; i < 60; ++i) {
        longTip += "双"; // 3 bytes each
    }
    tray.Create("", nullptr, WM_TRAY_CALLBACK, longTip, nullptr, ID_TRAY_MENU, false);
    EXPECT_LE(fake->tooltip.size(), 127u);
    // The -1 length checks up to the terminating NUL, so a cut inside a character fails here.
    EXPECT_TRUE(g_utf8_validate(fake->tooltip.c_str(), -1, nullptr));
    EXPECT_EQ(fake->tooltip.size() % 3, 0u);
}

// A frame's tray icon on a fake status icon, created shown with the tray menu.
class FakeIconTrayTest : public TrayTest {
protected:
    // After a skip in the base SetUp no frame is loaded. The frame's tray pointer is set before
    // Create, so the very first callback already reaches m_tray.
    void SetUp() override
    {
        TrayTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_frame.LoadFrame("tray"));
        m_frame.tray = &m_tray;
        ASSERT_TRUE(m_tray.Create("", &m_frame, WM_TRAY_CALLBACK, kTooltip, nullptr, ID_TRAY_MENU, false));
    }
    // Gives the new backend's address out through fake, so m_tray's initializer also fills m_fake.
    static std::unique_ptr<FakeStatusIcon> NewFake(FakeStatusIcon*& fake)
    {
        auto backend = std::make_unique<FakeStatusIcon>();
        fake = backend.get();
        return backend;
    }

    TrayFrame m_frame;
    // Declared before m_tray. Members initialize in declaration order, so m_fake is first set to
    // nullptr and then to NewFake's pointer. In the reverse order, this initializer would wipe the
    // pointer.
    FakeStatusIcon* m_fake = nullptr;
    TrayIcon m_tray{NewFake(m_fake)};
};

// The fake's RightButtonUp reaches the frame as a WM_RBUTTONUP callback. TrayIcon shows the
// ID_TRAY_MENU menu through the presenter, and the chosen ID_APP_EXIT comes back as a command.
// RunUntil is needed because the choice arrives through the main loop, not during Fire.
TEST_F(FakeIconTrayTest, RightButtonUpShowsTheTrayMenuWithItsDefaultItemAndPostsTheChoice)
{
    m_presenter.choice = ID_APP_EXIT;
    m_fake->Fire(StatusIconEvent::RightButtonUp);
    ASSERT_TRUE(RunUntil([&] { return !m_frame.commands.empty(); }));
    EXPECT_EQ(m_frame.callbacks, (std::vector<LPARAM>{WM_RBUTTONUP}));
    EXPECT_EQ(m_frame.commands, (std::vector<UINT>{ID_APP_EXIT}));
    ASSERT_EQ(m_presenter.requests.size(), 1u);
    const PopupMenuRequest& shown = m_presenter.requests[0];
    // Item 0, "显示主窗口", is the menu's default: the same ID_SHOW_MAIN_WINDOW command that a
    // double-click posts.
    EXPECT_EQ(shown.defaultPosition, std::optional<std::size_t>(0));
    ASSERT_FALSE(shown.items.empty());
    EXPECT_EQ(shown.items[0].text, "显示主窗口");
    EXPECT_EQ(shown.owner, m_frame.GetSafeHwnd());
    EXPECT_FALSE(m_frame.IsWindowVisible()) << "showing the menu does not show a hidden frame";
}

// A double-click posts the default command without showing any menu. After SetDefaultItem it posts
// the new default instead.
TEST_F(FakeIconTrayTest, DoubleClickPostsTheDefaultCommand)
{
    m_fake->Fire(StatusIconEvent::LeftDoubleClick);
    ASSERT_TRUE(RunUntil([&] { return !m_frame.commands.empty(); }));
    EXPECT_EQ(m_frame.callbacks, (std::vector<LPARAM>{WM_LBUTTONDBLCLK}));
    EXPECT_EQ(m_frame.commands, (std::vector<UINT>{ID_SHOW_MAIN_WINDOW}));
    EXPECT_TRUE(m_presenter.requests.empty());

    // Cleared, so RunUntil waits for the second command rather than seeing the first.
    m_frame.commands.clear();
    m_tray.SetDefaultItem(ID_CHECK_FOR_UPDATE, false);
    m_fake->Fire(StatusIconEvent::LeftDoubleClick);
    ASSERT_TRUE(RunUntil([&] { return !m_frame.commands.empty(); }));
    EXPECT_EQ(m_frame.commands, (std::vector<UINT>{ID_CHECK_FOR_UPDATE}));

    // A wParam other than the icon's id is ignored, and the answer is 0.
    EXPECT_EQ(m_tray.OnTrayNotification(ID_TRAY_MENU + 1, WM_LBUTTONDBLCLK), 0) << "another icon's id";
    m_frame.DestroyWindow();
    // With the frame's window destroyed there is nowhere to post the command, and the answer is
    // again 0.
    EXPECT_EQ(m_tray.OnTrayNotification(ID_TRAY_MENU, WM_LBUTTONDBLCLK), 0) << "no target window left";
}

// ---- a real tray host ----

class Trayer {
public:
    // Starts trayer only when it is on the PATH; otherwise m_pid stays -1 and running() is false.
    // The panel is docked at the top right, 120×32 pixels.
    Trayer()
    {
        if (std::system("command -v trayer >/dev/null 2>&1") != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            execlp("trayer", "trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                   "--height", "32", "--SetDockType", "true", static_cast<char*>(nullptr));
            // Reached only if exec fails. _exit leaves without running the test process's exit
            // handlers and destructors in the child.
            _exit(127);
        }
    }
    ~Trayer() { Stop(); }
    // SIGTERM, then waitpid to reap the child, so a new Trayer starts only after the old one is
    // gone. Setting m_pid to -1 makes a second Stop, or the destructor, do nothing.
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    bool running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
};

// The tray host's panel window ("panel") on the screen, if there is one.
std::optional<Rect> PanelRect()
{
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Window root = DefaultRootWindow(display);
    Window parent;
    Window rootReturn;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Rect> found;
    // If the root window's children cannot be listed, there is no panel to report.
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        return found;
    }
    // The loop stops at the first viewable window named "panel".
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        // XFetchName gives zero or a null name for unnamed windows; a name it returns must be
        // freed with XFree.
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, "panel") == 0) {
                XWindowAttributes a;
                XGetWindowAttributes(display, children[i], &a);
                if (a.map_state == IsViewable) {
                    // These are a top-level window's coordinates relative to the root window, so
                    // they share the screen coordinates of the icon's Geometry.
                    found = Rect::FromSize(a.x, a.y, a.width, a.height);
                }
            }
            XFree(name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Skips without trayer or xdotool. The test waits for the icon to embed and places it inside the
// panel. It then clicks its centre for real and restarts trayer to see the icon embed again.
TEST_F(TrayTest, IconEmbedsInTrayerAndAnswersRealClicks)
{
    testing::Watchdog watchdog(40);
    auto host = std::make_unique<Trayer>();
    if (!host->running()) {
        GTEST_SKIP() << "trayer is not installed";
    }
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    TrayFrame frame;
    ASSERT_TRUE(frame.LoadFrame("tray"));
    TrayIcon tray;
    frame.tray = &tray;
    ASSERT_TRUE(tray.Create("", &frame, WM_TRAY_CALLBACK, kTooltip, nullptr, ID_TRAY_MENU, false));
    // Both are needed before the icon's rectangle can be compared with the panel's; up to 10
    // seconds are allowed.
    ASSERT_TRUE(RunUntil([&] { return tray.IsEmbedded() && tray.Geometry().has_value(); }, std::chrono::seconds(10)));
    RunFor(std::chrono::milliseconds(300));
    auto icon = tray.Geometry();
    ASSERT_TRUE(icon.has_value());
    auto panel = PanelRect();
    ASSERT_TRUE(panel.has_value());
    EXPECT_GE(icon->left, panel->left);
    EXPECT_GE(icon->top, panel->top);
    EXPECT_LE(icon->right, panel->right);
    EXPECT_LE(icon->bottom, panel->bottom);
    EXPECT_GT(icon->Width(), 0);

    // The icon's centre; for example, left 1800 and right 1832 give cx 1816.
    const int cx = (icon->left + icon->right) / 2;
    const int cy = (icon->top + icon->bottom) / 2;
    const std::string move = "xdotool mousemove " + std::to_string(cx) + " " + std::to_string(cy);
    // Two left clicks 80 ms apart make the double-click that posts the default command.
    ASSERT_EQ(std::system((move + " click --repeat 2 --delay 80 1").c_str()), 0);
    ASSERT_TRUE(RunUntil([&] { return !frame.commands.empty(); }));
    EXPECT_EQ(frame.commands, (std::vector<UINT>{ID_SHOW_MAIN_WINDOW}));

    frame.commands.clear();
    m_presenter.choice = ID_APP_EXIT;
    // Button 3 is the right button; the presenter answers the menu with ID_APP_EXIT.
    ASSERT_EQ(std::system((move + " click 3").c_str()), 0);
    ASSERT_TRUE(RunUntil([&] { return !frame.commands.empty(); }));
    EXPECT_EQ(frame.commands, (std::vector<UINT>{ID_APP_EXIT}));

    // The tray host goes and comes back: the icon embeds again by itself.
    const unsigned embeds = tray.EmbedCount();
    // The host is killed and reaped; the icon must then report that it is no longer embedded.
    host->Stop();
    ASSERT_TRUE(RunUntil([&] { return !tray.IsEmbedded(); }, std::chrono::seconds(10)));
    // A new trayer takes the icon again with no call from the test, and EmbedCount must rise above
    // its earlier value.
    host = std::make_unique<Trayer>();
    ASSERT_TRUE(RunUntil([&] { return tray.IsEmbedded(); }, std::chrono::seconds(10)));
    EXPECT_GT(tray.EmbedCount(), embeds);

    tray.RemoveIcon();
    EXPECT_FALSE(tray.IsEmbedded());
}

// A notification service of the test's own that records each Notify call.
class FakeNotificationService {
public:
    // The fields of one Notify call: the icon name, summary, body and expire timeout in
    // milliseconds, where -1 leaves the time to the service.
    struct Notice {
        std::string icon;
        std::string summary;
        std::string body;
        gint32 expire;
    };

    // The object is registered before the name is owned, so a caller that finds the name also
    // finds the object. owned turns true in the name-acquired callback, which runs from the main
    // loop; Service() waits for it.
    explicit FakeNotificationService(GDBusConnection* bus) : m_bus(bus)
    {
        m_info = g_dbus_node_info_new_for_xml(testing::kNotificationsInterfaceXml, nullptr);
        // Static, so the table outlives the registration; only method calls are handled, with no
        // property getter or setter.
        static const GDBusInterfaceVTable table = {&FakeNotificationService::OnCall, nullptr, nullptr, {}};
        m_object = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", m_info->interfaces[0],
                                                     &table, this, nullptr, nullptr);
        m_owner = g_bus_own_name_on_connection(
            bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, gpointer self) {
                static_cast<FakeNotificationService*>(self)->owned = true;
            },
            nullptr, this, nullptr);
    }
    // The name is given up first, then the object is unregistered, and the node info that the
    // registration used is freed last.
    ~FakeNotificationService()
    {
        g_bus_unown_name(m_owner);
        g_dbus_connection_unregister_object(m_bus, m_object);
        g_dbus_node_info_unref(m_info);
    }
    // this is the user data of both the registration and the name, so a copy must not exist.
    FakeNotificationService(const FakeNotificationService&) = delete;
    FakeNotificationService& operator=(const FakeNotificationService&) = delete;

    bool owned = false;
    std::vector<Notice> notices;

private:
    // Any method but Notify gets a NotSupported error. Notify's string arguments are borrowed from
    // parameters (&s), so they are copied into a Notice before the call returns.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self)
    {
        auto* service = static_cast<FakeNotificationService*>(self);
        if (g_strcmp0(method, "Notify") != 0) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NotSupported",
                                                       "the test's service only shows notices");
            return;
        }
        const gchar* icon = nullptr;
        const gchar* summary = nullptr;
        const gchar* body = nullptr;
        gint32 expire = 0;
        // In Notify's order: the app name and replaces id are skipped, then the icon, summary and
        // body are read. The actions and hints are skipped, and the timeout comes last.
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", nullptr, nullptr, &icon, &summary, &body, nullptr, nullptr,
                      &expire);
        service->notices.push_back(Notice{icon, summary, body, expire});
        // The reply's id is the number of notices so far: 1 for the first.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", guint32(service->notices.size())));
    }

    GDBusConnection* m_bus;
    GDBusNodeInfo* m_info = nullptr;
    unsigned m_object = 0;
    unsigned m_owner = 0;
};

// Each test talks to its own session bus. Icons from Tray() live in m_trays until TearDown, and
// m_lastBackend is the fake under the most recent one.
class TrayBalloonTest : public testing::PrivateSessionBus {
protected:
    void SetUp() override
    {
        // GTK first: the private bus takes DISPLAY away from what starts after it.
        TELVARA_REQUIRE_DISPLAY();
        PrivateSessionBus::SetUp();
        ASSERT_TRUE(m_frame.LoadFrame("balloons"));
    }
    void TearDown() override
    {
        // The icons' notifiers hold the session bus; they go before it.
        m_trays.clear();
        RunFor(std::chrono::milliseconds(100));
        m_service.reset();
        // This runs only when the base's m_dbus is set. A test skipped for lack of a display never
        // reached PrivateSessionBus::SetUp.
        if (m_dbus != nullptr) {
            PrivateSessionBus::TearDown();
        }
    }
    // Waits until the service owns its name, so a Notify sent afterwards reaches it. A test that
    // never calls this has no notification service.
    FakeNotificationService& Service()
    {
        m_service = std::make_unique<FakeNotificationService>(m_bus);
        EXPECT_TRUE(RunUntil([&] { return m_service->owned; }));
        return *m_service;
    }
    // The vector holds unique_ptrs, so the returned reference stays valid when later calls make
    // the vector grow.
    TrayIcon& Tray(bool addWorks)
    {
        auto backend = std::make_unique<FakeStatusIcon>();
        backend->addResult = addWorks;
        m_lastBackend = backend.get();
        m_trays.push_back(std::make_unique<TrayIcon>(std::move(backend)));
        return *m_trays.back();
    }

    TrayFrame m_frame;
    std::unique_ptr<FakeNotificationService> m_service;
    std::vector<std::unique_ptr<TrayIcon>> m_trays;
    FakeStatusIcon* m_lastBackend = nullptr;
};

// The balloon type picks the icon name, and seconds become milliseconds, with 0 giving -1. The
// extra 0x10 flag leaves the icon unchanged, and an empty title makes the text the summary. The
// long text is 86×3 = 258 bytes, and 255 of them keep 85 whole characters. Icons without text,
// hidden icons and failed adds send nothing.
TEST_F(TrayBalloonTest, ABalloonGivenToCreateIsShownOnceAsADesktopNotification)
{
    testing::Watchdog watchdog(60);
    FakeNotificationService& service = Service();
    // 85 three-byte characters: the 255-byte text field holds all of them, one more is cut.
    std::string longText;
    for (int i = 0; i < 86; ++i)
        longText += "价";
    // shown says whether a notice is expected; expected is compared with it field by field.
    const struct {
        const char* name;
        std::string title;
        std::string text;
        UINT flags;
        UINT seconds;
        bool hidden;
        bool addWorks;
        bool shown;
        FakeNotificationService::Notice expected;
    } cases[] = {
        {"titled information",
         "Telvara",
         "已在后台运行",
         NIIF_INFO,
         10,
         false,
         true,
         true,
         {"dialog-information", "Telvara", "已在后台运行", 10000}},
        {"a warning shown briefly",
         "注意",
         "text",
         NIIF_WARNING,
         3,
         false,
         true,
         true,
         {"dialog-warning", "注意", "text", 3000}},
        {"an error without sound, for the service's time",
         "Error",
         "body",
         NIIF_ERROR | 0x10,
         0,
         false,
         true,
         true,
         {"dialog-error", "Error", "body", -1}},
        {"no title: the text is the summary",
         "",
         "only text",
         NIIF_NONE,
         10,
         false,
         true,
         true,
         {"", "only text", "", 10000}},
        {"a long text is cut on a character",
         "T",
         longText,
         NIIF_NONE,
         10,
         false,
         true,
         true,
         {"", "T", longText.substr(0, 255), 10000}},
        {"markup characters in the text are escaped, so it shows as written",
         "T",
         "Q&A <b>.pdf",
         NIIF_NONE,
         10,
         false,
         true,
         true,
         {"", "T", "Q&amp;A &lt;b&gt;.pdf", 10000}},
        {"no balloon text, as the main frame adds its icon", "", "", NIIF_NONE, 10, false, true, false, {}},
        {"a hidden icon", "Telvara", "text", NIIF_INFO, 10, true, true, false, {}},
        {"an icon that could not be added", "Telvara", "text", NIIF_INFO, 10, false, false, false, {}},
    };
    // The service keeps every notice across cases, so each case counts from before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = service.notices.size();
        TrayIcon& tray = Tray(c.addWorks);
        tray.Create(c.title, &m_frame, WM_TRAY_CALLBACK, kTooltip, nullptr, ID_TRAY_MENU, c.hidden, c.text, c.flags,
                    c.seconds);
        // A missing notice cannot be waited for, so the loop runs 300 ms and the count must not
        // have grown.
        if (!c.shown) {
            RunFor(std::chrono::milliseconds(300));
            EXPECT_EQ(service.notices.size(), before);
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return service.notices.size() == before + 1; }));
        const FakeNotificationService::Notice& shown = service.notices.back();
        EXPECT_EQ(shown.icon, c.expected.icon);
        EXPECT_EQ(shown.summary, c.expected.summary);
        EXPECT_EQ(shown.body, c.expected.body);
        EXPECT_EQ(shown.expire, c.expected.expire);
        // A new tray host taking the icon again does not repeat the balloon.
        m_lastBackend->Fire(StatusIconEvent::Embedded);
        // Gives a second, wrongly sent notice time to arrive before the count is checked.
        RunFor(std::chrono::milliseconds(200));
        EXPECT_EQ(service.notices.size(), before + 1);
    }
}

// No Service() call is made, so nothing owns the notifications name on this bus. Create still
// succeeds, and stderr gets exactly one line, starting with the prefix below.
TEST_F(TrayBalloonTest, WithoutANotificationServiceABalloonIsDroppedWithOneLine)
{
    testing::Watchdog watchdog(30);
    TrayIcon& tray = Tray(true);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(tray.Create("Telvara", &m_frame, WM_TRAY_CALLBACK, kTooltip, nullptr, ID_TRAY_MENU, false, "text",
                            NIIF_INFO, 10));
    // Time for the failed call to come back and its line to be written before stderr is read.
    RunFor(std::chrono::milliseconds(800));
    const std::string said = ::testing::internal::GetCapturedStderr();
    // rfind from position 0 matches only at the start, so this is a prefix check.
    EXPECT_EQ(said.rfind("no desktop notification: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(tray.IsHidden()) << "the icon itself is there";
}

} // namespace
} // namespace telvara
