// The real client program from a temporary installation: bad server lists, a second start,
// the silent start in the tray, the tray menu's exit, the updater and a stale instance lock.
#include <gtest/gtest.h>

#include "app/ReadyTrace.h"
#include "platform/instance/SingleInstance.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"
#include "version/Version.h"

namespace telvara::testing {
namespace {

// The longest wait for a client's first result (ready trace, message box, first window); a start
// slower than this fails the test instead of hanging it.
constexpr auto kStartTimeout = 30s;

class ClientProcessTest : public ::testing::Test {
protected:
    // Skips, rather than fails, when the private display or either tool is absent. The tray host's
    // window named "panel" must exist before any client starts, since the tray tests look for the
    // client's icon and tell tray content from pop-ups by that panel.
    void SetUp() override
    {
        if (!TestDisplay().Ready())
            GTEST_SKIP() << "Xvfb is not installed";
        if (!HaveCommand("trayer"))
            GTEST_SKIP() << "trayer is not installed";
        if (!HaveCommand("xdotool"))
            GTEST_SKIP() << "xdotool is not installed";
        m_x = std::make_unique<XConnection>();
        ASSERT_TRUE(m_x->Open());
        // The tray host's output goes to a log under the installation root, beside the clients'
        // logs.
        m_trayer = StartTrayer(m_install.Root() / "trayer.log");
        ASSERT_TRUE(WaitFor([&] { return m_x->Named("panel").has_value(); }, 20s)) << "the tray host did not appear";
        ASSERT_TRUE(m_install.StartService());
    }

    Child StartClient(const std::string& logName = "client.log")
    {
        // The variables are set before the child is made, for the child to start with them; every
        // client of one test writes the same debug log.
        m_environment.Set("TELVARA_TRACE_READY", "1");
        m_environment.Set("TELVARA_DEBUG_LOG", DebugLog().string());
        // The child's output goes to logName under the installation root; WaitReady and the tests
        // that read the log must be given the same name.
        return Child({(m_install.Folder() / "telvara").string()}, m_install.Root() / logName);
    }
    // Rereads the whole log on each poll and looks for the ready trace anywhere in it; false once
    // kStartTimeout passes without it.
    bool WaitReady(const std::string& logName = "client.log")
    {
        return WaitFor(
            [&] { return ReadText(m_install.Root() / logName).find(kMainPageReadyTrace) != std::string::npos; },
            kStartTimeout);
    }
    // The debug console of every client the test starts.
    fs::path DebugLog() const { return m_install.Root() / "debug.log"; }
    // Matching on the pid as well as the name keeps one client's window from being taken for
    // another's.
    std::optional<XWindowInfo> MainWindow(pid_t pid) { return m_x->Named("Telvara", pid); }
    // False both when the window does not exist yet and when it exists unmapped, so a hidden
    // window and one not yet made read the same.
    bool MainWindowViewable(pid_t pid)
    {
        auto w = MainWindow(pid);
        return w && w->viewable;
    }
    // The client's embedded tray icon.
    std::optional<XWindowInfo> TrayIcon(pid_t pid) { return m_x->TrayIconOf(pid); }

    // Declared first, so it is built before and destroyed after the trayer child whose log lies in
    // its root.
    TempInstallation m_install;
    ScopedEnvironment m_environment;
    std::unique_ptr<XConnection> m_x;
    Child m_trayer;
};

TEST_F(ClientProcessTest, UnusableServerListShowsAMessageAndEndsWithStatusOneOnceClosed)
{
    struct Case {
        const char* name;
        std::optional<std::string> content; // none: host.dat is missing
    };
    // The third content is given with its byte length so exactly the literal's bytes are written;
    // it has no separators. The fourth has only two fields.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"not a server list", std::string("\x13\x7f garbage without separators \x01\x02", 36)},
        {"two fields only", std::string("homeLink=http://a|loginLink=http://b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path host = m_install.Folder() / "host.dat";
        // Removed first in every case, so a host.dat written by an earlier case does not leak into
        // the "missing" case; removing an absent file just returns false.
        fs::remove(host);
        if (c.content)
            WriteText(host, *c.content);
        // &c - cases is the case's index, 0 to 3, so each case writes its own bad-0.log …
        // bad-3.log, read back after exit.
        Child client = StartClient(std::string("bad-") + std::to_string(&c - cases) + ".log");
        ASSERT_TRUE(client.Started());
        // The message box is the client's only window, and the client waits for it to be closed.
        std::optional<XWindowInfo> box;
        ASSERT_TRUE(WaitFor(
            [&] {
                // Scans every window of the client's pid on each poll and keeps a viewable one
                // with the client's name.
                for (const XWindowInfo& w : m_x->WindowsOf(client.Pid())) {
                    if (w.viewable && w.name == "Telvara")
                        box = w;
                }
                return box.has_value();
            },
            kStartTimeout))
            << "no message box";
        // The main window is 1024 wide, so a window narrower than 700 is the box.
        EXPECT_LT(box->width, 700) << "a message box, not the main window";
        // The client is expected to still be running a second after the box appears; an exit code
        // here means it did not wait for the box.
        EXPECT_FALSE(client.WaitExit(1s).has_value()) << "the client ended before the box was closed";
        // Windows 100 pixels wide or less are not counted.
        for (const XWindowInfo& w : m_x->WindowsOf(client.Pid())) {
            EXPECT_FALSE(w.viewable && w.id != box->id && w.width > 100) << "another window: " << w.name;
        }
        // The box's one button spans its bottom.
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(box->CentreX()) + " " +
                          std::to_string(box->y + box->height - 18) + " click 1"),
                  0);
        // The status must be exactly 1 within 15 s of the click; a timeout gives nullopt and fails
        // the comparison.
        EXPECT_EQ(client.WaitExit(15s), std::optional<int>(1));
        // Checked by name alone, without the pid, so no window of that name is left by anyone.
        EXPECT_FALSE(m_x->Named("Telvara").has_value());
        // The ready trace never appears in this case's log, so the client never reached its main
        // page.
        EXPECT_EQ(ReadText(m_install.Root() / ("bad-" + std::to_string(&c - cases) + ".log")).find(kMainPageReadyTrace),
                  std::string::npos);
    }
}

TEST_F(ClientProcessTest, SecondStartExitsZeroAndShowsTheFirstInstancesHiddenWindow)
{
    // With auto-run enabled the client starts silently.
    m_install.EnableAutoRun();
    Child first = StartClient();
    ASSERT_TRUE(WaitReady());
    EXPECT_FALSE(MainWindowViewable(first.Pid())) << "the silent start keeps the main window hidden";

    Child second = StartClient("second.log");
    // The second start must end with 0 within 10 s and never reach the ready trace itself; the
    // window that then becomes viewable belongs to the first pid.
    EXPECT_EQ(second.WaitExit(10s), std::optional<int>(0));
    EXPECT_TRUE(WaitFor([&] { return MainWindowViewable(first.Pid()); }, 20s));
    EXPECT_EQ(ReadText(m_install.Root() / "second.log").find(kMainPageReadyTrace), std::string::npos);
}

TEST_F(ClientProcessTest, SilentStartShowsOnlyTheTrayIconAndADoubleClickShowsTheMainWindow)
{
    m_install.EnableAutoRun();
    Child client = StartClient();
    ASSERT_TRUE(WaitReady());
    std::optional<XWindowInfo> icon;
    // The assignment inside the lambda keeps the found icon for the clicks below.
    ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon(client.Pid())).has_value(); }, 30s));
    EXPECT_FALSE(MainWindowViewable(client.Pid()));

    // Two left clicks 80 ms apart at the icon's centre; Xdotool returning 0 means the command
    // succeeded.
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(icon->CentreX()) + " " + std::to_string(icon->CentreY()) +
                      " click --repeat 2 --delay 80 1"),
              0);
    EXPECT_TRUE(WaitFor([&] { return MainWindowViewable(client.Pid()); }, 20s));
    auto main = MainWindow(client.Pid());
    ASSERT_TRUE(main.has_value());
    // The demo settings ask for 1024 x 700, centred on the 1280 x 800 screen.
    EXPECT_TRUE(WaitFor(
        [&] {
            // The window may be mapped before it is placed, so its position is polled: (1280 −
            // 1024) / 2 = 128 and (800 − 700) / 2 = 50.
            main = MainWindow(client.Pid());
            return main && main->x == 128 && main->y == 50;
        },
        30s))
        << main->x << "," << main->y;
    EXPECT_EQ(main->width, 1024);
    EXPECT_EQ(main->height, 700);
}

TEST_F(ClientProcessTest, TrayMenuExitEndsTheProcessWithCodeZeroAndEndsTheUpdater)
{
    m_install.EnableAutoRun();
    Child client = StartClient();
    ASSERT_TRUE(WaitReady());
    std::optional<XWindowInfo> icon;
    ASSERT_TRUE(WaitFor([&] { return (icon = TrayIcon(client.Pid())).has_value(); }, 30s));
    // Waits until the installation records at least one updater run; the last run's pid is the one
    // watched.
    ASSERT_TRUE(WaitFor([&] { return !m_install.UpdaterRuns().empty(); }, 20s));
    const long updater = m_install.UpdaterRuns().back().pid;
    EXPECT_TRUE(ProcessAlive(updater));

    // A right click (button 3) on the icon opens the tray menu.
    ASSERT_EQ(
        Xdotool("mousemove " + std::to_string(icon->CentreX()) + " " + std::to_string(icon->CentreY()) + " click 3"),
        0);
    // The tray menu is a viewable pop-up of the client outside the tray host; "退出" is its last item.
    std::optional<XWindowInfo> menu;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const XWindowInfo& w : m_x->WindowsOf(client.Pid())) {
                // A candidate is viewable, does not carry the main window's name, is taller than
                // 40 pixels and is not the icon; windows lying inside the panel belong to the tray
                // and are passed over.
                if (w.viewable && w.name != "Telvara" && w.height > 40 && !(icon && w.id == icon->id)) {
                    auto panel = m_x->Named("panel");
                    if (panel && w.Inside(*panel))
                        continue;
                    menu = w;
                    return true;
                }
            }
            return false;
        },
        20s));
    EXPECT_FALSE(MainWindowViewable(client.Pid())) << "the menu does not show the main window";
    // Clicks near the menu's bottom edge, where its last item lies.
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(menu->CentreX()) + " " +
                      std::to_string(menu->y + menu->height - 14) + " click 1"),
              0);
    EXPECT_EQ(client.WaitExit(10s), std::optional<int>(0));
    // The updater may outlive the client for a moment, so its end is awaited for up to 30 s.
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(updater); }, 30s)) << "the held updater ends with the client";
}

TEST_F(ClientProcessTest, StartUpLaunchesTheUpdaterWithTheAutomaticArguments)
{
    Child client = StartClient();
    ASSERT_TRUE(WaitReady());
    // Without auto-run the start is not silent, and the window shows.
    EXPECT_TRUE(WaitFor([&] { return MainWindowViewable(client.Pid()); }, 20s)) << "the start-up wait shows the window";
    ASSERT_TRUE(WaitFor([&] { return !m_install.UpdaterRuns().empty(); }, 20s));
    const auto runs = m_install.UpdaterRuns();
    // Exactly one run: the start launches the updater once.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"vlxn", "1.2.0", "normal", "telvara", "true"}));
    // The raw string starts with a space and quotes each argument, as the debug log writes the
    // parameter text.
    EXPECT_NE(ReadText(DebugLog()).find(R"( "vlxn" "1.2.0" "normal" "telvara" "true")"), std::string::npos)
        << "the debug console shows the parameter text";
}

TEST_F(ClientProcessTest, LeftoverLockAndSocketFilesOfACrashedInstanceDoNotBlockTheNextStart)
{
    // The lock and socket paths, taken from the same name and folder text the client uses and a
    // runtime folder under the installation root.
    const auto paths = InstancePathsFor("Telvara", m_install.FolderText(), (m_install.Root() / "runtime").string());
    ASSERT_TRUE(paths.has_value());
    // The lock holds a pid line and the socket path holds a plain file, not a socket; the client
    // must still start.
    WriteText(paths->lockFile, "12345\n");
    WriteText(paths->socketFile, "not a socket");
    Child client = StartClient();
    ASSERT_TRUE(WaitReady()) << ReadText(m_install.Root() / "client.log");
    // The second start can only end with 0 if it reached the first instance, so the first made a
    // working socket in place of the plain file.
    Child second = StartClient("second.log");
    EXPECT_EQ(second.WaitExit(10s), std::optional<int>(0)) << "the new instance answers on a fresh socket";
}

TEST_F(ClientProcessTest, TerminationSignalClosesLikeTheCloseBoxAndEndsTheUpdater)
{
    Child client = StartClient();
    ASSERT_TRUE(WaitReady());
    ASSERT_TRUE(WaitFor([&] { return !m_install.UpdaterRuns().empty(); }, 20s));
    const long updater = m_install.UpdaterRuns().back().pid;
    // SIGTERM instead of the close box; the same exit code 0, the updater's end and the saved
    // theme are expected.
    ASSERT_EQ(kill(client.Pid(), SIGTERM), 0);
    EXPECT_EQ(client.WaitExit(10s), std::optional<int>(0));
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(updater); }, 30s));
    EXPECT_NE(ReadText(m_install.SettingFile()).find("defaultSkin=blue"), std::string::npos)
        << "the close path writes the theme back";
}

// A launcher may add arguments the client does not take (a desktop entry's field codes, a
// misspelt option): the client says it ignores them and starts as usual.
TEST_F(ClientProcessTest, ArgumentsItDoesNotTakeAreIgnored)
{
    m_environment.Set("TELVARA_TRACE_READY", "1");
    m_environment.Set("TELVARA_DEBUG_LOG", DebugLog().string());
    // Built by hand rather than through StartClient, so that the two extra arguments can be
    // passed; the environment is set the same way.
    Child client({(m_install.Folder() / "telvara").string(), "--verison", "extra"}, m_install.Root() / "client.log");
    ASSERT_TRUE(WaitReady()) << ReadText(m_install.Root() / "client.log");
    const std::string output = ReadText(m_install.Root() / "client.log");
    EXPECT_NE(output.find("ignoring the argument \"--verison\""), std::string::npos) << output;
    EXPECT_NE(output.find("ignoring the argument \"extra\""), std::string::npos) << output;
    // Still running after reaching the ready trace, so the ignored arguments did not end it.
    EXPECT_TRUE(ProcessAlive(client.Pid()));
}

TEST_F(ClientProcessTest, MissingUpdaterNeitherHangsNorCrashesTheClient)
{
    // With the updater binary gone, the client must still reach its page and show its window.
    fs::remove(m_install.Folder() / "update" / "telvaupdate");
    Child client = StartClient();
    ASSERT_TRUE(WaitReady());
    EXPECT_TRUE(WaitFor([&] { return MainWindowViewable(client.Pid()); }, 20s));
    EXPECT_TRUE(ProcessAlive(client.Pid()));
}

// The client asked for its version or usage answers and ends without a window and without
// touching the single-instance lock or socket.
TEST(ClientCommandLine, VersionHelpAndWrongArgumentsEndAtOnce)
{
    const TempFolder folder("telvara-cli");
    ASSERT_TRUE(folder.Valid());
    const fs::path root = folder.Root();
    const fs::path runtime = root / "runtime";
    fs::create_directories(runtime);
    // 0700 is the mode the XDG base directory rules ask of a runtime folder. The folder starts
    // empty so the check at the end of each case can tell whether anything was made in it.
    chmod(runtime.c_str(), 0700);
    const std::string client = std::string(TELVARA_BINARY_DIR) + "/telvara";
    struct Case {
        const char* args;
        bool needsDisplay;
        int status;
        std::vector<std::string> out; // parts of standard output, the first at its start
        std::string err;              // a part of standard error; empty: nothing at all
    };
    // No case needs a display, so every case runs with DISPLAY and WAYLAND_DISPLAY unset. The last
    // case shows that --version is still answered when another option comes before it.
    const Case cases[] = {
        {"--version", false, 0, {std::string("telvara ") + kVersion + "\n"}, ""},
        {"--help",
         false,
         0,
         {"usage: telvara", "--version", "  F10                  the more-functions menu\n", "Shift+F10",
          "  Alt+F9               minimise\n", "Escape closes it", "TELVARA_DEBUG_LOG", "TELVARA_TRACE_READY",
          "TELVARA_HOTKEY"},
         ""},
        {"-h", false, 0, {"usage: telvara", "--help"}, ""},
        {"--sync --version", false, 0, {std::string("telvara ") + kVersion + "\n"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        if (c.needsDisplay && !TestDisplay().Ready())
            continue;
        const std::string display = c.needsDisplay ? "" : "-u DISPLAY -u WAYLAND_DISPLAY ";
        const fs::path out = root / "client.out";
        const fs::path err = root / "client.err";
        // Paths are single-quoted for the shell; std::system returns the wait status, decoded by
        // the macros below.
        const int status = std::system(("env " + display + "XDG_RUNTIME_DIR='" + runtime.string() + "' '" + client +
                                        "' " + c.args + " >'" + out.string() + "' 2>'" + err.string() + "'")
                                           .c_str());
        // False when the client was ended by a signal instead of exiting.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string printed = ReadText(out);
        const std::string complained = ReadText(err);
        if (c.out.empty()) {
            EXPECT_EQ(printed, "");
        } else {
            // rfind(part, 0) == 0 holds only when the output starts with the first part.
            EXPECT_EQ(printed.rfind(c.out[0], 0), 0u) << printed;
        }
        for (const std::string& part : c.out) {
            EXPECT_NE(printed.find(part), std::string::npos) << part << " missing from\n" << printed;
        }
        if (c.err.empty()) {
            EXPECT_EQ(complained, "");
        } else {
            EXPECT_NE(complained.find(c.err), std::string::npos) << complained;
        }
        // Checked after every case: no case may leave the lock or socket in the runtime folder.
        EXPECT_TRUE(fs::is_empty(runtime)) << "the instance lock or socket was touched";
    }
}

} // namespace
} // namespace telvara::testing
