// Journeys on a Wayland compositor with no X server at all: weston's headless backend, the
// client with GDK's Wayland backend, its own session bus, and a preloaded recorder that proves the
// client never enters Xlib. Weston's headless backend has no seat (no pointer, no keyboard, and
// no test protocol to inject input), so the journeys drive the client through what it offers
// without input: its pages' commands and its status-notifier item on the session bus.
#include "app/ReadyTrace.h"
#include "tests/e2e/WaylandSupport.h"

namespace telvara::testing {
namespace {

// The background of the journeys' own main page (journeys/wayland.html).
inline constexpr Rgb kPageNavy{0x1d, 0x35, 0x57};

class WaylandJourney : public CompositorJourney {
protected:
    void SetUp() override
    {
        for (const char* tool : {"weston", "dbus-daemon", "gdbus"}) {
            if (!HaveCommand(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        ASSERT_NO_FATAL_FAILURE(StartSessionBus());

        // The compositor's socket lands in the installation's private runtime folder (mode 0700),
        // which the client finds through the same XDG_RUNTIME_DIR. The pixman renderer and the
        // debug protocols let weston-screenshooter read the output; the output is as large as the
        // X server of the other journeys, so the 1024 x 700 main window fits.
        m_socket = "telvara-wayland-" + std::to_string(getpid()) + "-" + std::to_string(++s_compositors);
        m_compositor =
            Child({"weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + m_socket, "--idle-time=0",
                   "--width=" + std::to_string(kScreenWidth), "--height=" + std::to_string(kScreenHeight), "--debug"},
                  WestonLog());
        const fs::path socket = fs::path(std::getenv("XDG_RUNTIME_DIR")) / m_socket;
        if (!WaitFor([&] { return fs::exists(socket) && ProcessAlive(m_compositor.Pid()); }, 15s))
            GTEST_SKIP() << "weston could not start a headless compositor on this machine:\n" << ReadText(WestonLog());
        UseCompositor(m_socket);
    }
    void StopHelpers() override { m_watcher.Stop(); }

    fs::path WestonLog() const { return m_install.Root() / "weston.log"; }

    // Starts the client from the installation copy with the recorder preloaded.
    void StartClient() { StartClientWithRecorder(RecorderLibrary()); }
    // Whether the client has an address that holds text among the navigations it traced.
    bool Navigated(const std::string& text)
    {
        for (const std::string& address : DumpedAddresses(ReadText(DebugLog()))) {
            if (address.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // Takes a picture of the compositor's output into build/screenshots/wayland-<name>.png; none
    // when the compositor gave none.
    std::optional<fs::path> Screenshot(const std::string& name) override
    {
        const fs::path folder = m_install.Root() / ("shot-" + name);
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        if (!CommandOutput("cd '" + folder.string() + "' && timeout 10 weston-screenshooter >/dev/null 2>&1"))
            return std::nullopt;
        for (const auto& entry : fs::directory_iterator(folder, ignored)) {
            if (entry.path().extension() != ".png")
                continue;
            const fs::path kept = fs::path(TELVARA_BINARY_DIR) / "screenshots" / ("wayland-" + name + ".png");
            fs::create_directories(kept.parent_path(), ignored);
            fs::copy_file(entry.path(), kept, fs::copy_options::overwrite_existing, ignored);
            return kept;
        }
        return std::nullopt;
    }

    // Starts the journeys' status-notifier watcher and waits until the client's item registers
    // with it; the item's bus name.
    std::string StartWatcherAndWaitForTheItem()
    {
        const fs::path log = m_install.Root() / "watcher.log";
        m_watcher = Child({std::string(TELVARA_BINARY_DIR) + "/fake-sni-watcher", log.string()},
                          m_install.Root() / "fake-sni-watcher.log");
        std::string service;
        WaitFor(
            [&] {
                const std::string text = ReadText(log);
                const auto at = text.find("registered|");
                if (at == std::string::npos)
                    return false;
                service = text.substr(at + 11, text.find('\n', at) - at - 11);
                return true;
            },
            kReact);
        return service;
    }

    static inline int s_compositors = 0;
    std::string m_socket;
    Child m_watcher;
};

// The recorder itself: an Xlib program run with it preloaded leaves its first call in the log, so
// an empty log in the journeys means no call rather than a recorder that sees nothing.
TEST(X11CallRecorder, RecordsTheCallsOfAnXlibProgram)
{
    if (!HaveCommand("xdpyinfo"))
        GTEST_SKIP() << "xdpyinfo is not installed";
    TempFolder folder("telvara-x11-calls");
    const fs::path log = folder.Root() / "calls.log";
    const auto ran = CommandOutput("DISPLAY= LD_PRELOAD='" + RecorderLibrary() + "' TELVARA_X11_CALL_LOG='" +
                                   log.string() + "' xdpyinfo >/dev/null 2>&1; echo done");
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(ReadText(log).substr(0, 13), "XOpenDisplay\n");
}

TEST_F(WaylandJourney, TheMainPageAPageCommandAndTheLoginDialogRunWithoutAnyX11Call)
{
    ASSERT_TRUE(m_install.StartService());
    const std::string base = m_install.HomeLink().substr(0, m_install.HomeLink().rfind('/'));
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/journeys/wayland.html", base + "/login.html",
                              base + "/regist.html"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(WaitReady()) << ClientOutput() << ReadText(WestonLog());

    // The page asks for the autorun state; the client answers it ("0": autorun is off), and the
    // page loads itself again with the answer in its address, then opens the login window.
    EXPECT_TRUE(WaitFor([&] { return Navigated("/journeys/wayland.html?autorun=0"); }, kReact))
        << "the page heard no answer to its command\n"
        << ReadText(DebugLog());
    // The login window loads its page.
    EXPECT_TRUE(WaitFor([&] { return Navigated(base + "/login.html"); }, kReact)) << ReadText(DebugLog());

    // What the compositor shows: the main page's navy background fills most of the main window.
    // (The login window opens over it.)
    std::optional<fs::path> shot;
    EXPECT_TRUE(WaitOutput(
        "main-and-login", kPageNavy, [](long pixels) { return pixels > 200000; }, shot))
        << "the main page is not on the compositor's output";

    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
    ExpectNoX11Call();
}

// After a sign-in the tips window shows the service's notice; the client does not move it, the
// compositor places it.
TEST_F(WaylandJourney, AfterASignInTheTipsWindowShowsWhereTheCompositorPlacesIt)
{
    ASSERT_TRUE(m_install.StartService());
    const std::string base = m_install.HomeLink().substr(0, m_install.HomeLink().rfind('/'));
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/journeys/wayland.html?signin", base + "/login.html",
                              base + "/regist.html"));
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(WaitReady()) << ClientOutput();
    EXPECT_TRUE(WaitFor([&] { return Navigated(base + "/tips.html"); }, kReact)) << "no tips page after the sign-in\n"
                                                                                 << ReadText(DebugLog());
    // The notice page's white body is on the output once the window shows (the journey's main
    // page is navy, the compositor's desktop has no white). The window first shows once its page
    // has loaded, which takes as long as a start on a busy machine.
    std::optional<fs::path> shot;
    EXPECT_TRUE(WaitOutput(
        "tips", kWhite, [](long pixels) { return pixels > 20000; }, shot, kStartTimeout))
        << "the tips window is not on the compositor's output";
    ExpectNoX11Call();
}

// The tray menu, one of the owner-drawn menus, opens as a pop-up of the main window, anchored in
// it. A seatless compositor can neither click outside the menu nor press Escape, so the journey
// ends the client from the host's own menu while the owner-drawn one is open: the open menu's
// nested loop keeps the client answering. The main page is a still one: with the demo's page,
// whose ticker moves all the time, weston's headless output went on showing the window's first,
// empty frame for up to half a minute in about one start in twenty, though the client answered
// and committed a frame every 25 ms (sway, with the same page, showed it within two seconds in
// every run).
TEST_F(WaylandJourney, TheTrayMenuOpensAsAPopupOfTheMainWindowAndTheClientStillAnswers)
{
    ASSERT_TRUE(m_install.StartService());
    const std::string base = m_install.HomeLink().substr(0, m_install.HomeLink().rfind('/'));
    ASSERT_TRUE(WriteHostFile(m_install.Folder(), base + "/journeys/wayland.html?still", base + "/login.html",
                              base + "/regist.html"));
    ASSERT_TRUE(CommandOutput(CtlPath() + " autorun enable").has_value());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    const std::string service = StartWatcherAndWaitForTheItem();
    ASSERT_EQ(service, "org.kde.StatusNotifierItem-" + std::to_string(m_client.Pid()) + "-1");
    ASSERT_TRUE(WaitReady()) << ClientOutput();

    // The host's activation shows the main window; its context-menu request opens the menu.
    ASSERT_TRUE(Answered(HostCall(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "0 0")));
    std::optional<fs::path> shot;
    ASSERT_TRUE(WaitOutput(
        "main", kPageNavy, [](long pixels) { return pixels > 150000; }, shot))
        << "Activate did not show the main window";
    ASSERT_TRUE(
        Answered(HostCall(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.ContextMenu", "-- 900 790")));
    EXPECT_TRUE(WaitTraced("menu: a pop-up of its window at ")) << ReadText(DebugLog());
    Screenshot("tray-menu");

    // The exit entry of the host's menu ends the client while the owner-drawn menu is open.
    ASSERT_TRUE(Answered(HostCall(service, "/MenuBar", "com.canonical.dbusmenu.Event", "5 clicked '<0>' 0")));
    const pid_t pid = m_client.Pid();
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
    EXPECT_EQ(ReadText(X11Calls()), "") << "the client called Xlib on Wayland (pid " << pid << ")";
}

} // namespace
} // namespace telvara::testing
