// Journeys through a status-notifier tray host: the client registers its item with the watcher on
// the session bus, shows no XEmbed icon meanwhile, answers Activate and its menu, and registers
// again when the panel restarts.
#include "tests/e2e/JourneyFixture.h"

namespace telvara::testing {
namespace {

class StatusNotifierJourney : public Journey {
protected:
    void SetUp() override
    {
        Journey::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!HaveCommand("dbus-daemon") || !HaveCommand("gdbus"))
            GTEST_SKIP() << "dbus-daemon or gdbus is not installed";
        ASSERT_NO_FATAL_FAILURE(StartSessionBus());
    }
    void TearDown() override
    {
        Journey::TearDown();
        m_watcher.Stop();
        m_bus.Stop();
    }

    fs::path WatcherLog(int run) const { return m_install.Root() / ("watcher-" + std::to_string(run) + ".log"); }
    void StartWatcher(int run)
    {
        m_watcher = Child({std::string(TELVARA_BINARY_DIR) + "/fake-sni-watcher", WatcherLog(run).string()},
                          m_install.Root() / "fake-sni-watcher.log");
        ASSERT_TRUE(WaitFor([&] { return ReadText(WatcherLog(run)).find("ready") != std::string::npos; }, 10s));
    }
    // The item's bus name once the watcher of that run has it registered.
    std::string WaitRegistered(int run)
    {
        std::string service;
        WaitFor(
            [&] {
                const std::string log = ReadText(WatcherLog(run));
                const auto at = log.find("registered|");
                if (at == std::string::npos)
                    return false;
                service = log.substr(at + 11, log.find('\n', at) - at - 11);
                return true;
            },
            kReact);
        return service;
    }

    Child m_watcher;
};

TEST_F(StatusNotifierJourney, TheItemRegistersActivatesAndItsMenuExitEndsTheClient)
{
    ASSERT_NO_FATAL_FAILURE(StartWatcher(1));
    ASSERT_TRUE(m_install.StartService());
    ASSERT_TRUE(CommandOutput(CtlPath() + " autorun enable").has_value());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    const std::string service = WaitRegistered(1);
    ASSERT_EQ(service, "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1") << ReadText(WatcherLog(1));
    // One icon at a time: the host has the item, so no XEmbed icon is offered to the tray.
    EXPECT_FALSE(WaitFor([&] { return TrayIcon(pid).has_value(); }, 1500ms)) << "an XEmbed icon shows as well";
    EXPECT_FALSE(MainWindowViewable(pid)) << "autorun started the client shown";

    const std::string activated =
        HostCall(service, "/StatusNotifierItem", "org.kde.StatusNotifierItem.Activate", "0 0");
    ASSERT_TRUE(Answered(activated)) << activated;
    ASSERT_TRUE(WaitMainPageShown(pid).has_value()) << "Activate did not show the main window";

    // The panel restarts: the item is registered with the new watcher.
    m_watcher.Stop();
    ASSERT_NO_FATAL_FAILURE(StartWatcher(2));
    EXPECT_EQ(WaitRegistered(2), service) << ReadText(WatcherLog(2));

    // The host draws the tray menu from the layout: the same entries as the client's own.
    // (A negative argument follows "--" so that gdbus does not read it as an option.)
    const std::string layout = HostCall(service, "/MenuBar", "com.canonical.dbusmenu.GetLayout", "-- 0 -1 '[]'");
    ASSERT_TRUE(Answered(layout)) << layout;
    for (const char* label : {"显示主窗口", "检查更新", "退出"})
        EXPECT_NE(layout.find(label), std::string::npos) << label << " missing from " << layout;
    EXPECT_NE(layout.find("separator"), std::string::npos) << layout;

    // Its exit entry (the fifth) ends the client as the menu's exit does.
    const std::string clicked = HostCall(service, "/MenuBar", "com.canonical.dbusmenu.Event", "5 clicked '<0>' 0");
    ASSERT_TRUE(Answered(clicked)) << clicked;
    EXPECT_EQ(m_client.WaitExit(10s), std::optional<int>(0));
}

TEST_F(StatusNotifierJourney, WithoutAWatcherTheXEmbedIconShowsAndGivesWayWhenAPanelAppears)
{
    ASSERT_TRUE(m_install.StartService());
    ASSERT_TRUE(CommandOutput(CtlPath() + " autorun enable").has_value());
    ASSERT_NO_FATAL_FAILURE(StartMainClient());
    const pid_t pid = m_client.Pid();
    ASSERT_TRUE(WaitFor([&] { return TrayIcon(pid).has_value(); }, 10s)) << "no XEmbed icon without a watcher";

    ASSERT_NO_FATAL_FAILURE(StartWatcher(1));
    EXPECT_FALSE(WaitRegistered(1).empty()) << ReadText(WatcherLog(1));
    EXPECT_TRUE(WaitFor([&] { return !TrayIcon(pid).has_value(); }, kReact)) << "the XEmbed icon stayed";
}

} // namespace
} // namespace telvara::testing
