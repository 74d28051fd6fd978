// What the journeys on Wayland compositors share: the preloaded Xlib call recorder, the colours
// counted in a compositor's screenshot, and the journey's set-up around whichever compositor.
#pragma once

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReadyTrace.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara::testing {

inline std::string RecorderLibrary()
{
    return std::string(TELVARA_BINARY_DIR) + "/libx11-call-recorder.so";
}

// Expects that the client never entered Xlib, and that the recorder that would have written each
// entry into callLog was loaded into the client.
inline void ExpectNoXlibCall(pid_t client, const fs::path& callLog)
{
    EXPECT_NE(ReadText("/proc/" + std::to_string(client) + "/maps").find("libx11-call-recorder.so"), std::string::npos)
        << "the recorder was not loaded into the client";
    EXPECT_EQ(ReadText(callLog), "") << "the client called Xlib on Wayland";
}

// How many pixels of a PNG file have exactly that colour, from ImageMagick's histogram, whose
// lines read "  440382: (29,53,87,255) #1D3557FF srgba(29,53,87,1)"; -1 when it cannot be read.
inline long PixelsOfColour(const fs::path& picture, const Rgb& colour)
{
    const auto histogram = CommandOutput("convert '" + picture.string() + "' -format %c histogram:info:- 2>/dev/null");
    if (!histogram)
        return -1;
    const std::string channels =
        "(" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b);
    std::istringstream lines(*histogram);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(channels);
        if (at != std::string::npos && (line[at + channels.size()] == ',' || line[at + channels.size()] == ')'))
            return std::stol(line.substr(0, line.find(':')));
    }
    return 0;
}

// The demo main page's panels are white; the compositors' desktops have no white at all.
inline constexpr Rgb kWhite{255, 255, 255};

// A journey on a Wayland compositor with no X server: the installation copy, a session bus of the
// journey's own, the client started with GDK's Wayland backend and the Xlib call recorder
// preloaded, and what the client traces. Each compositor's journey starts its compositor in
// m_compositor and says how its output is read.
class CompositorJourney : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (HasFailure() && m_compositor.Started())
            Screenshot(std::string("failed-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_client.Stop();
        StopHelpers();
        m_compositor.Stop();
        m_bus.Stop();
    }

    // Takes a picture of the compositor's output; none when the compositor gave none.
    virtual std::optional<fs::path> Screenshot(const std::string& name) = 0;
    // The command line that runs argv as the user the compositor runs as.
    virtual std::vector<std::string> AsCompositorUser(std::vector<std::string> argv) const { return argv; }
    // Ends the journey's own helpers, after the client and before the compositor.
    virtual void StopHelpers() {}

    // Starts a session bus of the journey's own; the clients started afterwards use it.
    void StartSessionBus()
    {
        const fs::path bus = m_install.Root() / "bus";
        m_bus = Child(AsCompositorUser(SessionBusCommand(bus)), m_install.Root() / "bus.log");
        ASSERT_TRUE(WaitFor([&] { return fs::exists(bus); }, 10s)) << ReadText(m_install.Root() / "bus.log");
        m_environment.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + bus.string());
    }
    // The clients started afterwards show on the compositor's socket through GDK's Wayland
    // backend, with no X display, and trace into the journey's debug log.
    void UseCompositor(const std::string& socket)
    {
        m_environment.Unset("DISPLAY");
        m_environment.Set("WAYLAND_DISPLAY", socket);
        m_environment.Set("GDK_BACKEND", "wayland");
        m_environment.Set("TELVARA_TRACE_READY", "1");
        m_environment.Set("TELVARA_DEBUG_LOG", DebugLog().string());
    }
    // Starts the client from the installation copy with that recorder preloaded.
    void StartClientWithRecorder(const fs::path& recorder)
    {
        ScopedEnvironment recording("LD_PRELOAD", recorder.string());
        recording.Set("TELVARA_X11_CALL_LOG", X11Calls().string());
        recording.Set("ASAN_OPTIONS", "verify_asan_link_order=0");
        m_client = Child(AsCompositorUser({(m_install.Folder() / "telvara").string()}), ClientLog());
        ASSERT_TRUE(m_client.Started());
    }

    fs::path DebugLog() const { return m_install.Root() / "debug.log"; }
    fs::path ClientLog() const { return m_install.Root() / "client.log"; }
    fs::path X11Calls() const { return m_install.Root() / "x11-calls.log"; }
    std::string ClientOutput() const { return ReadText(ClientLog()); }

    bool WaitReady()
    {
        return WaitFor([&] { return ClientOutput().find(kMainPageReadyTrace) != std::string::npos; }, kStartTimeout);
    }
    // How many times the client traced a line that holds text.
    int Traced(const std::string& text)
    {
        const std::string log = ReadText(DebugLog());
        int count = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }
    // Waits until the client traced a line that holds text more than `seen` times in all.
    bool WaitTraced(const std::string& text, int seen = 0)
    {
        return WaitFor([&] { return Traced(text) > seen; }, kReact);
    }

    // Takes pictures of the output (as name) until the number of colour's pixels in one is wanted;
    // shot is the last picture taken.
    bool WaitOutput(const std::string& name, const Rgb& colour, const std::function<bool(long)>& wanted,
                    std::optional<fs::path>& shot, std::chrono::milliseconds timeout = kReact)
    {
        return WaitFor(
            [&] {
                shot = Screenshot(name);
                return shot && wanted(PixelsOfColour(*shot, colour));
            },
            timeout);
    }

    // The client never entered Xlib, and the recorder that would have seen it was in the client.
    void ExpectNoX11Call() { ExpectNoXlibCall(m_client.Pid(), X11Calls()); }

    TempInstallation m_install;
    Child m_bus;
    Child m_compositor;
    Child m_client;
    // What the journey set in the environment, given back when it ends.
    ScopedEnvironment m_environment;
};

} // namespace telvara::testing
