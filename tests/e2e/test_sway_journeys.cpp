// Journeys on sway's headless compositor with no X server at all. Unlike weston's headless
// backend, sway offers the virtual-keyboard protocol, so wtype types keys that reach the client as
// from a real keyboard with the compositor's keyboard focus. The client runs with GDK's Wayland
// backend on its own session bus with the Xlib call recorder preloaded; sway's IPC tells which
// windows are mapped and focused, and grim reads the output.
//
// Sway refuses to run as root, so when the tests run as root the compositor, the bus, the client
// and every tool that talks to them run as the ordinary user nobody, in an installation folder
// handed over to that user; the compositor's sockets land in the installation's private runtime
// folder, so journeys running side by side never meet.
#include "app/ReadyTrace.h"
#include "tests/e2e/WaylandSupport.h"

#include <unistd.h>

namespace telvara::testing {
namespace {

inline constexpr uid_t kOrdinaryUser = 65534;

// The command that runs the rest of a command line as the ordinary user: nothing when the tests
// do not run as root.
inline std::vector<std::string> AsOrdinaryUser(std::vector<std::string> argv)
{
    if (::geteuid() != 0)
        return argv;
    std::vector<std::string> prefixed{"setpriv", "--reuid=" + std::to_string(kOrdinaryUser),
                                      "--regid=" + std::to_string(kOrdinaryUser), "--clear-groups", "--"};
    prefixed.insert(prefixed.end(), argv.begin(), argv.end());
    return prefixed;
}
inline std::string ShellAsOrdinaryUser(const std::string& command)
{
    if (::geteuid() != 0)
        return command;
    const std::string id = std::to_string(kOrdinaryUser);
    return "setpriv --reuid=" + id + " --regid=" + id + " --clear-groups -- " + command;
}

// Hands a folder and everything in it to the ordinary user.
inline void HandOver(const fs::path& folder)
{
    if (::geteuid() != 0)
        return;
    std::error_code ignored;
    ::lchown(folder.c_str(), kOrdinaryUser, kOrdinaryUser);
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        ::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryUser);
}

// The compositor's configuration: no XWayland, an output as large as the X server of the other
// journeys, and every window floating at the size it asks for, as a stacking desktop shows it.
inline constexpr const char* kSwayConfig = "xwayland disable\n"
                                           "output HEADLESS-1 mode 1280x800 position 0 0\n"
                                           "for_window [title=\".*\"] floating enable\n";

class SwayJourney : public CompositorJourney {
protected:
    void SetUp() override
    {
        for (const char* tool : {"sway", "swaymsg", "wtype", "grim", "dbus-daemon", "setpriv", "convert"}) {
            if (!HaveCommand(tool))
                GTEST_SKIP() << tool << " is not installed";
        }
        std::error_code ignored;
        fs::create_directories(m_install.Root() / "home", ignored);
        WriteText(SwayConfig(), kSwayConfig);
        HandOver(m_install.Root());
        m_environment.Set("HOME", (m_install.Root() / "home").string());
        m_environment.Unset("DISPLAY");
        m_environment.Unset("WAYLAND_DISPLAY");
        m_environment.Unset("SWAYSOCK");
        ASSERT_NO_FATAL_FAILURE(StartSessionBus());

        {
            ScopedEnvironment headless("WLR_BACKENDS", "headless");
            headless.Set("WLR_LIBINPUT_NO_DEVICES", "1");
            m_compositor = Child(AsOrdinaryUser({"sway", "-c", SwayConfig().string()}), SwayLog());
        }
        // Sway names its sockets itself: the Wayland socket and the IPC socket appear in the
        // private runtime folder.
        const fs::path runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string socket;
        const bool started = WaitFor(
            [&] {
                for (const auto& entry : fs::directory_iterator(runtime, ignored)) {
                    const std::string name = entry.path().filename().string();
                    if (entry.is_socket(ignored) && name.rfind("wayland-", 0) == 0)
                        socket = name;
                    if (entry.is_socket(ignored) && name.rfind("sway-ipc.", 0) == 0)
                        m_ipc = entry.path();
                }
                return !socket.empty() && !m_ipc.empty() && ProcessAlive(m_compositor.Pid());
            },
            15s);
        if (!started)
            GTEST_SKIP() << "sway could not start a headless compositor on this machine:\n" << ReadText(SwayLog());
        UseCompositor(socket);

        // A keyboard stays attached to the seat for the whole journey. Each wtype that types keys
        // attaches a keyboard of its own and removes it when done; were it the only one, the seat
        // would gain its keyboard just as the keys are pressed, before the client has bound it,
        // and the presses would be lost.
        m_keyboard = Child(AsOrdinaryUser({"wtype", "-s", "600000"}), m_install.Root() / "keyboard.log");
        ASSERT_TRUE(WaitFor(
            [&] { return Sway("-t get_inputs").value_or("").find("virtual_keyboard") != std::string::npos; }, 10s))
            << ReadText(m_install.Root() / "keyboard.log");
    }
    std::vector<std::string> AsCompositorUser(std::vector<std::string> argv) const override
    {
        return AsOrdinaryUser(std::move(argv));
    }
    void StopHelpers() override { m_keyboard.Stop(); }

    fs::path SwayConfig() const { return m_install.Root() / "sway.conf"; }
    fs::path SwayLog() const { return m_install.Root() / "sway.log"; }

    // Starts the client from the installation copy with the recorder preloaded; what the journey
    // wrote into the installation so far becomes the ordinary user's as well.
    void StartClient()
    {
        // The recorder goes into the installation too: the ordinary user may not reach the build
        // folder (a private checkout), and the loader silently skips a library it cannot open.
        const fs::path recorder = m_install.Root() / "libx11-call-recorder.so";
        fs::copy_file(RecorderLibrary(), recorder, fs::copy_options::overwrite_existing);
        HandOver(m_install.Root());
        StartClientWithRecorder(recorder);
    }

    // Asks sway over its IPC socket; the raw JSON answer, or none.
    std::optional<std::string> Sway(const std::string& arguments)
    {
        return CommandOutput(ShellAsOrdinaryUser("timeout 10 swaymsg -r -s '" + m_ipc.string() + "' " + arguments) +
                             " 2>/dev/null");
    }
    // Whether sway has a window that matches its criteria ("[title=...]"): a command on no
    // window fails.
    bool SwayHas(const std::string& criteria)
    {
        return CommandOutput(
                   ShellAsOrdinaryUser("timeout 10 swaymsg -q -s '" + m_ipc.string() + "' '" + criteria + " nop'") +
                   " >/dev/null 2>&1 && echo found")
                   .value_or("") == "found\n";
    }
    // Whether the client has a window with that whole title mapped (and with the keyboard focus).
    bool Mapped(const std::string& title) { return SwayHas("[title=\"^" + title + "$\"]"); }
    bool Focused(const std::string& title) { return SwayHas("[title=\"^" + title + "$\" con_id=__focused__]"); }
    // Types keys with wtype, as a keyboard attached to sway's seat does.
    bool Type(const std::string& arguments)
    {
        return CommandOutput(ShellAsOrdinaryUser("timeout 10 wtype " + arguments) + " >/dev/null 2>&1 && echo typed")
                   .value_or("") == "typed\n";
    }

    // Takes a picture of the compositor's output into build/screenshots/sway-<name>.png; none
    // when grim gave none.
    std::optional<fs::path> Screenshot(const std::string& name) override
    {
        const fs::path kept = fs::path(TELVARA_BINARY_DIR) / "screenshots" / ("sway-" + name + ".png");
        std::error_code ignored;
        fs::create_directories(kept.parent_path(), ignored);
        const fs::path taken = m_install.Root() / ("shot-" + name + ".png");
        if (CommandOutput(ShellAsOrdinaryUser("timeout 10 grim -") + " > '" + taken.string() +
                          "' 2>/dev/null && echo shot")
                .value_or("") != "shot\n")
            return std::nullopt;
        fs::copy_file(taken, kept, fs::copy_options::overwrite_existing, ignored);
        return taken;
    }

    fs::path m_ipc;
    Child m_keyboard;
};

// The frame menu, found on the output by its field colour: the main page and the compositor's
// desktop have none of it.
inline constexpr Rgb kMenuField{0xe4, 0xf2, 0xfe};
// The field of the open menu, less the rows of its entries' text and separators.
inline constexpr long kMenuFieldPixels = 4000;

// Opening and closing are seen twice over: the client traces both (the trace is written as the
// menu is shown or hidden), and the picture grim takes of the output has the menu's field in it
// while it is open and none after it closed. The picture is taken again until it shows the
// change, as the compositor draws the next frame a moment after the client's commit.
TEST_F(SwayJourney, ShiftF10OpensTheFrameMenuEscapeClosesItAndTheMenuKeyChoosesAbout)
{
    ASSERT_TRUE(m_install.StartService());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    ASSERT_TRUE(WaitReady()) << ClientOutput() << ReadText(SwayLog());

    // The main window is mapped; the keys go to it once it has the keyboard focus, which sway
    // gives a new window by itself and the journey asks for again in case the start-up window
    // held it.
    ASSERT_TRUE(WaitFor([&] { return Mapped("Telvara"); }, kReact)) << "the main window is not in sway's tree\n"
                                                                    << Sway("-t get_tree").value_or("");
    ASSERT_TRUE(WaitFor(
        [&] {
            Sway("'[title=\"^Telvara$\"] focus'");
            return Focused("Telvara");
        },
        kReact))
        << Sway("-t get_tree").value_or("");
    std::optional<fs::path> shot;
    ASSERT_TRUE(WaitOutput(
        "main", kWhite, [](long pixels) { return pixels > 150000; }, shot))
        << "the main page is not on the compositor's output";
    ASSERT_EQ(PixelsOfColour(*shot, kMenuField), 0) << "the menu's field colour is on the output before the menu";

    // Shift+F10 opens the frame menu as a pop-up anchored in the main window, holding the keyboard.
    ASSERT_TRUE(Type("-M shift -k F10 -m shift"));
    ASSERT_TRUE(WaitTraced("menu: a pop-up of its window at ")) << ReadText(DebugLog());
    EXPECT_EQ(Traced("menu: the pointer and keyboard could not be grabbed"), 0) << ReadText(DebugLog());
    EXPECT_TRUE(WaitOutput(
        "frame-menu", kMenuField, [](long pixels) { return pixels > kMenuFieldPixels; }, shot))
        << "the open menu is not on the compositor's output";

    // Escape closes it with nothing chosen, and it leaves the output.
    ASSERT_TRUE(Type("-k Escape"));
    EXPECT_TRUE(WaitTraced("menu: closed with command 0")) << ReadText(DebugLog());
    EXPECT_TRUE(WaitOutput(
        "frame-menu-closed", kMenuField, [](long pixels) { return pixels == 0; }, shot))
        << "the closed menu is still on the compositor's output";

    // The Menu key opens it again; Down marks its first entry and Return chooses it: About opens
    // its dialog and the menu closes.
    ASSERT_TRUE(Type("-k Menu"));
    ASSERT_TRUE(WaitTraced("menu: a pop-up of its window at ", 1)) << ReadText(DebugLog());
    ASSERT_TRUE(Type("-k Down -k Return"));
    EXPECT_TRUE(WaitFor([&] { return Mapped("关于..."); }, kReact)) << "About did not open the about dialog\n"
                                                                    << ReadText(DebugLog());
    EXPECT_EQ(Traced("menu: closed with command "), 2) << ReadText(DebugLog());

    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
    ExpectNoX11Call();
}

} // namespace
} // namespace telvara::testing
