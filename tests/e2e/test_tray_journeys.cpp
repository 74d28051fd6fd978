// Journeys through the tray: showing the window with a double-click, the Alt+D hot key, an update
// check from the tray menu and the menu's exit.
#include "tests/e2e/JourneyFixture.h"
#include "tests/support/IniFile.h"

namespace telvara::testing {
namespace {

class TrayJourney : public Journey {
protected:
    // Starts the client silently (autorun on) and waits for its tray icon.
    void StartInTray()
    {
        ASSERT_TRUE(m_install.StartService());
        ASSERT_TRUE(CommandOutput(CtlPath() + " autorun enable").has_value());
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        ASSERT_TRUE(WaitFor([&] { return (m_icon = TrayIcon(m_client.Pid())).has_value(); }, 10s)) << "no tray icon";
    }
    // Opens the tray menu and clicks one of its three items: 0 shows the main window, 1 checks
    // for an update, 2 exits.
    void ChooseTrayItem(int item)
    {
        ASSERT_TRUE(ClickAt(m_icon->CentreX(), m_icon->CentreY(), 3));
        auto menu = WaitPopupMenu(m_client.Pid());
        ASSERT_TRUE(menu.has_value()) << "the tray menu did not open";
        const int y = item == 0 ? menu->y + 14 : item == 1 ? menu->CentreY() : menu->y + menu->height - 14;
        ASSERT_TRUE(ChooseMenuItem(*menu, y));
    }
    std::string InstalledVersion() const
    {
        return IniValue(m_install.Folder() / "update.dat", "update", "version").value_or("");
    }

    std::optional<XWindowInfo> m_icon;
};

TEST_F(TrayJourney, DoubleClickShowsTheMainWindowAltDKeepsItRunningAndTheMenuExitEndsWithZero)
{
    ASSERT_NO_FATAL_FAILURE(StartInTray());
    const pid_t pid = m_client.Pid();
    ASSERT_EQ(Xdotool("mousemove " + Point(m_icon->CentreX(), m_icon->CentreY()) + " click --repeat 2 --delay 80 1"),
              0);
    auto main = WaitMainPageShown(pid);
    ASSERT_TRUE(main.has_value()) << "the double-click did not show the main window";
    EXPECT_EQ(main->x, (kScreenWidth - kMainWidth) / 2);
    EXPECT_EQ(main->y, (kScreenHeight - kMainHeight) / 2);

    // The hot key only leaves a trace: the client stays up, shown and answering the tray.
    for (int press = 0; press < 3; ++press)
        ASSERT_EQ(Xdotool("key alt+d"), 0);
    EXPECT_FALSE(WaitFor([&] { return !ProcessAlive(pid); }, 1500ms)) << "Alt+D ended the client";
    EXPECT_TRUE(MainWindowViewable(pid));

    ASSERT_NO_FATAL_FAILURE(ChooseTrayItem(2));
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
    EXPECT_FALSE(m_x->Named("Telvara").has_value());
}

TEST_F(TrayJourney, UpdateCheckFromTheTrayMenuRunsTheUpdaterAndExitEndsIt)
{
    m_install.UseSingleProcessUpdater();
    ASSERT_NO_FATAL_FAILURE(StartInTray());
    const pid_t pid = m_client.Pid();
    ASSERT_TRUE(WaitFor([&] { return !m_install.UpdaterRuns().empty(); }, kReact)) << "no automatic check at start";
    const long automatic = m_install.UpdaterRuns().back().pid;

    ASSERT_NO_FATAL_FAILURE(ChooseTrayItem(1));
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 2; }, kReact)) << "the menu started no updater";
    const auto runs = m_install.UpdaterRuns();
    EXPECT_EQ(runs[1].arguments,
              (std::vector<std::string>{"vlxn", InstalledVersion(), "normal", "telvara", "false", "false", "false"}));
    EXPECT_FALSE(InstalledVersion().empty());
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(automatic); }, kReact)) << "the earlier updater was not ended";
    EXPECT_TRUE(ProcessAlive(runs[1].pid));
    EXPECT_TRUE(NoPopupMenu(pid));
    EXPECT_FALSE(MainWindowViewable(pid)) << "the update check showed the main window";

    ASSERT_NO_FATAL_FAILURE(ChooseTrayItem(2));
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
    EXPECT_TRUE(WaitFor([&] { return !ProcessAlive(runs[1].pid); }, kReact)) << "the updater outlived the client";
}

} // namespace
} // namespace telvara::testing
