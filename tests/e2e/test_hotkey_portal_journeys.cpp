// Journeys with the hot key asked of the desktop portal (TELVARA_HOTKEY=portal, as for a client
// run through XWayland): the client binds Alt+D with a portal of the journey's own, runs on when
// the portal activates it and closes its session when it closes, and without any portal it says
// so once and runs on.
#include "tests/e2e/JourneyFixture.h"

#include <signal.h>

namespace telvara::testing {
namespace {

class PortalHotKeyJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!HaveCommand("dbus-daemon"))
            GTEST_SKIP() << "dbus-daemon is not installed";
        // A bus that starts no services: no desktop portal of the machine's can answer instead.
        const fs::path config = m_install.Root() / "bus.conf";
        WriteText(config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                          "<busconfig><type>session</type><listen>unix:path=" +
                              BusSocket().string() +
                              "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                              "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                              "<allow own=\"*\"/></policy></busconfig>\n");
        ASSERT_NO_FATAL_FAILURE(
            StartSessionBus({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile"}));
        m_environment.Set("TELVARA_HOTKEY", "portal");
    }
    void TearDown() override
    {
        Journey::TearDown();
        m_portal.Stop();
        m_bus.Stop();
    }

    fs::path PortalLog() const { return m_install.Root() / "portal.log"; }
    void StartPortal()
    {
        m_portal = Child({std::string(TELVARA_BINARY_DIR) + "/fake-global-shortcuts", PortalLog().string()},
                         m_install.Root() / "fake-global-shortcuts.log");
        ASSERT_TRUE(WaitFor([&] { return ReadText(PortalLog()).find("ready") != std::string::npos; }, 10s));
    }
    bool PortalLogHas(const std::string& text)
    {
        return WaitFor([&] { return ReadText(PortalLog()).find(text) != std::string::npos; }, kReact);
    }
    static std::size_t Count(const std::string& text, const std::string& part)
    {
        std::size_t count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    Child m_portal;
};

TEST_F(PortalHotKeyJourney, TheClientBindsAltDThroughThePortalAndRunsOnWhenItIsPressed)
{
    ASSERT_NO_FATAL_FAILURE(StartPortal());
    ASSERT_TRUE(m_install.StartService());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    ASSERT_TRUE(PortalLogHas("bound|hotkey-0|ALT+d|Telvara: Alt+D")) << ReadText(PortalLog());
    EXPECT_TRUE(WaitMainPageShown(pid).has_value());

    // The hot key only leaves a trace: the client stays up and shown. One signal at a time, as
    // the portal coalesces signals that arrive together.
    for (std::size_t press = 1; press <= 3; ++press) {
        ASSERT_EQ(kill(m_portal.Pid(), SIGUSR1), 0);
        ASSERT_TRUE(WaitFor([&] { return Count(ReadText(PortalLog()), "activated|hotkey-0") == press; }, kReact));
    }
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(pid); }, 1500ms)) << "the activation ended the client";
    EXPECT_TRUE(MainWindowViewable(pid));
    EXPECT_EQ(ReadText(ClientLog("client.log")).find("no hot key"), std::string::npos)
        << ReadText(ClientLog("client.log"));

    // Closing the client releases the key: its portal session is closed.
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_TRUE(m_client.WaitExit(10s).has_value());
    EXPECT_TRUE(PortalLogHas("closed|/org/freedesktop/portal/desktop/session/")) << ReadText(PortalLog());
}

TEST_F(PortalHotKeyJourney, WithoutADesktopPortalTheClientSaysSoOnceAndRunsOn)
{
    ASSERT_TRUE(m_install.StartService());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    const std::string line = "telvara: no hot key Alt+D: no desktop portal on the session bus\n";
    ASSERT_TRUE(WaitFor([&] { return Count(ReadText(ClientLog("client.log")), line) == 1; }, kReact))
        << ReadText(ClientLog("client.log"));
    EXPECT_TRUE(WaitMainPageShown(pid).has_value());
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(pid); }, 1500ms));
    EXPECT_EQ(Count(ReadText(ClientLog("client.log")), "no hot key"), 1u) << ReadText(ClientLog("client.log"));
}

} // namespace
} // namespace telvara::testing
