// Journeys of signing in: the login dialog with "remember" on and off, the remembered account
// after a restart, and external-account hand-offs reaching the main page; the remembered
// password in GNOME Keyring on a bus of the journey's own, and on a bus without a Secret Service.
#include "platform/instance/InstanceProtocol.h"
#include "platform/instance/SingleInstance.h"
#include "tests/e2e/JourneyFixture.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/IniFile.h"

namespace telvara::testing {
namespace {

class AccountJourney : public ShownClientJourney {
protected:
    // Opens the login dialog from the main page's button and waits until its page is painted.
    std::optional<XWindowInfo> OpenLoginDialog()
    {
        std::optional<XWindowInfo> dialog;
        if (!ClickMainPageElement(*m_main, "btnOpenLogin"))
            return std::nullopt;
        WaitLoginPagePainted(dialog, 15s);
        return dialog;
    }
    bool RememberTicked(const XWindowInfo& dialog) { return LoginPageBoxTicked(dialog, "remember"); }
    // Dark pixels of the text in the user name field: a typed or filled-in name, not the grey hint.
    int UserFieldInk(const XWindowInfo& dialog)
    {
        return m_screen->DarkPixels(dialog.x + 45, dialog.y + 155, 150, 24, 450);
    }
    // Types the account into the dialog, sets "remember" as asked and submits.
    void SignIn(const XWindowInfo& dialog, bool remember)
    {
        ASSERT_TRUE(ClickLoginPageElement(dialog, "userName"));
        ASSERT_EQ(Xdotool("key ctrl+a BackSpace"), 0);
        ASSERT_EQ(Xdotool("type --delay 30 demo"), 0);
        ASSERT_TRUE(ClickLoginPageElement(dialog, "password"));
        ASSERT_EQ(Xdotool("key ctrl+a BackSpace"), 0);
        ASSERT_EQ(Xdotool("type --delay 30 demo123"), 0);
        // On a loaded machine a click right after typing can be lost; the box is clicked once more
        // only when the first click has had ample time and changed nothing.
        for (int attempt = 0; attempt < 2 && RememberTicked(dialog) != remember; ++attempt) {
            ASSERT_TRUE(ClickLoginPageElement(dialog, "remember"));
            WaitFor([&] { return RememberTicked(dialog) == remember; }, 5s);
        }
        ASSERT_EQ(RememberTicked(dialog), remember) << "the box did not change";
        ASSERT_TRUE(ClickLoginPageElement(dialog, "btnLogin"));
        ASSERT_TRUE(WaitFor([&] { return !ViewableNamed(m_client.Pid(), "Telvara 登录"); }, 10s))
            << "the login dialog stayed open";
    }
    int PassFieldInk(const XWindowInfo& dialog)
    {
        return m_screen->DarkPixels(dialog.x + 45, dialog.y + 201, 150, 24, 450);
    }
    // Ends the client through the close box and "是", starts it again and opens the login dialog.
    std::optional<XWindowInfo> RestartAndOpenLoginDialog()
    {
        std::optional<XWindowInfo> box;
        if (!ClickCaptionButton(*m_main, CaptionButton::Close))
            return std::nullopt;
        if (!WaitFor([&] { return (box = ViewableNamed(m_client.Pid(), "提示信息")).has_value(); }, kReact))
            return std::nullopt;
        if (!PressBoxButton(*box, BoxButton::First))
            return std::nullopt;
        if (m_client.WaitExit(10s) != std::optional<int>(0))
            return std::nullopt;
        m_client = StartClient("restart.log");
        if (!WaitReady("restart.log") || !(m_main = WaitMainPageShown(m_client.Pid())))
            return std::nullopt;
        return OpenLoginDialog();
    }
    std::map<std::string, std::string> WaitStoredUser(const std::string& user)
    {
        std::map<std::string, std::string> settings;
        WaitFor(
            [&] {
                settings = StoredSettings(m_install.Folder());
                return settings["memberUser"] == user;
            },
            kReact);
        return settings;
    }
};

TEST_F(AccountJourney, RememberOnStoresTheAccountAndTheNextStartFillsItIn)
{
    auto dialog = OpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "the login button did not open the dialog";
    const int emptyInk = UserFieldInk(*dialog);
    const int emptyPassInk = PassFieldInk(*dialog);
    ASSERT_NO_FATAL_FAILURE(SignIn(*dialog, true));
    auto settings = WaitStoredUser("demo");
    EXPECT_EQ(settings["memberUser"], "demo");
    EXPECT_EQ(settings["memberPass"], "demo123");
    EXPECT_EQ(ReadText(m_install.SettingFile()).find("demo123"), std::string::npos) << "the password is stored plain";
    EXPECT_NE(ReadText(m_install.SettingFile()).find("memberPass="), std::string::npos);
    // The typed password reaches the service and setting.ini, and nothing the client writes.
    for (const fs::path& output : {ClientLog("client.log"), DebugLog()}) {
        EXPECT_EQ(ReadText(output).find("demo123"), std::string::npos) << output;
    }

    // The next start offers the remembered account.
    dialog = RestartAndOpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "no login dialog after the restart";
    EXPECT_TRUE(WaitFor([&] { return UserFieldInk(*dialog) > emptyInk + 30; }, kReact))
        << "the user name is not filled in (" << UserFieldInk(*dialog) << " against " << emptyInk << ")";
    EXPECT_GT(PassFieldInk(*dialog), emptyPassInk + 20) << "the password is not filled in";
    EXPECT_TRUE(RememberTicked(*dialog));
    EXPECT_EQ(StoredSettings(m_install.Folder())["memberPass"], "demo123");
}

// The login dialog and the tips window that a sign-in brings up show their pages in the web
// process of the main page; when they have gone, the client is back to one web process and one
// network process.
TEST_F(AccountJourney, SignInAndTheTipsWindowShareTheMainPagesWebProcess)
{
    const pid_t pid = m_client.Pid();
    const auto web = [&] { return ChildrenNamed(pid, kWebProcessName); };
    ASSERT_EQ(web().size(), 1u) << "at rest";
    EXPECT_EQ(ChildrenNamed(pid, kNetworkProcessName).size(), 1u);
    const std::vector<pid_t> first = web();

    auto dialog = OpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "the login dialog did not open";
    EXPECT_EQ(web(), first) << "with the login dialog open";
    ASSERT_NO_FATAL_FAILURE(SignIn(*dialog, false));

    std::optional<XWindowInfo> tips;
    ASSERT_TRUE(WaitFor([&] { return (tips = ViewableNamed(pid, "Telvara 提示")).has_value(); }, 20s))
        << "the sign-in brought up no tips window";
    EXPECT_EQ(web(), first) << "with the tips window shown";
    // The notice's close mark; its page fills the window.
    ASSERT_TRUE(ClickPageElement(*tips, ScreenPlace{}, "tips", "btnClose"));
    EXPECT_TRUE(WaitFor([&] { return !ViewableNamed(pid, "Telvara 提示"); }, kReact)) << "the tips window stayed";
    EXPECT_EQ(web(), first) << "after the tips window closed";
    EXPECT_EQ(ChildrenNamed(pid, kNetworkProcessName).size(), 1u);
}

TEST_F(AccountJourney, RememberOffStoresOnlyTheUserName)
{
    auto dialog = OpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "the login button did not open the dialog";
    const int emptyUserInk = UserFieldInk(*dialog);
    const int emptyPassInk = PassFieldInk(*dialog);
    ASSERT_NO_FATAL_FAILURE(SignIn(*dialog, false));
    auto settings = WaitStoredUser("demo");
    EXPECT_EQ(settings["memberUser"], "demo");
    EXPECT_EQ(settings["memberPass"], "");

    // The next start offers the name alone: no password, "remember" off.
    dialog = RestartAndOpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "no login dialog after the restart";
    EXPECT_TRUE(WaitFor([&] { return UserFieldInk(*dialog) > emptyUserInk + 30; }, kReact))
        << "the user name is not filled in (" << UserFieldInk(*dialog) << " against " << emptyUserInk << ")";
    EXPECT_LE(PassFieldInk(*dialog), emptyPassInk + 20) << "a password is filled in";
    EXPECT_FALSE(RememberTicked(*dialog));
}

TEST_F(AccountJourney, ExternalAccountHandOffReachesTheMainPagesFrame)
{
    // The frame's state line sits at its bottom: scroll the frame there first, then compare the
    // line before and after the hand-off.
    ASSERT_EQ(Xdotool("mousemove " + Point(m_main->x + 522, m_main->y + 500) + " click --repeat 20 --delay 30 5"), 0);
    const int x = m_main->x + 302;
    const int y = m_main->y + 580;
    std::vector<Rgb> before;
    ASSERT_TRUE(WaitFor(
        [&] {
            auto now = m_screen->Area(x, y, 440, 75);
            const bool settled = !now.empty() && now == before;
            before = std::move(now);
            return settled;
        },
        kReact))
        << "the frame does not settle";

    const auto sent =
        CommandOutput(CtlPath() + " send handoff 3 HANDOFFTEXT --install '" + m_install.Folder().string() + "' 2>&1");
    ASSERT_TRUE(sent.has_value()) << "telvara-ctl could not reach the client";
    int changed = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto after = m_screen->Area(x, y, 440, 75);
            changed = 0;
            for (size_t i = 0; i < after.size() && i < before.size(); ++i) {
                if (!after[i].Near(before[i], 8))
                    ++changed;
            }
            return changed > 150;
        },
        kReact))
        << "the frame's state line did not change (" << changed << " pixels)";
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

// A burst of hand-offs while the page keeps the client busy with its commands: each record
// reaches the frame once. The soak page answers its commands, counts the frame's DoThirdLogin
// calls, and stores "answered/received" through the exit page once it has them all.
TEST_F(Journey, ABurstOfHandOffsReachesTheFrameOnceEachWhileThePageSendsCommands)
{
    constexpr int kCommands = 200;
    constexpr int kHandoffs = 40;
    ASSERT_TRUE(m_install.StartService());
    const std::string base = m_install.HomeLink().substr(0, m_install.HomeLink().rfind('/'));
    ASSERT_TRUE(WriteHostFile(m_install.Folder(),
                              base + "/soak.html#" + std::to_string(kCommands) + "/" + std::to_string(kHandoffs),
                              base + "/login.html", base + "/regist.html"));
    m_client = StartClient();
    ASSERT_NO_FATAL_FAILURE(WaitReady());

    const auto paths = InstancePathsFor("Telvara", m_install.FolderText());
    ASSERT_TRUE(paths.has_value());
    for (int i = 0; i < kHandoffs; ++i) {
        const auto record = BuildHandoffRecord(3, "burst-" + std::to_string(i));
        ASSERT_TRUE(record.has_value());
        ASSERT_EQ(SendToRunningInstance(*paths, InstanceMessageKind::Handoff, *record), SendResult::Delivered) << i;
    }
    std::string counts;
    EXPECT_TRUE(WaitFor(
        [&] {
            counts = StoredSettings(m_install.Folder())["tipAgain"];
            return !counts.empty();
        },
        kReact))
        << "the page did not receive every hand-off";
    EXPECT_EQ(counts, std::to_string(kCommands) + "/" + std::to_string(kHandoffs));
    EXPECT_TRUE(ProcessAlive(m_client.Pid()));
}

// The journeys with a session bus of their own: GNOME Keyring on it, or no Secret Service at all.
class KeyringJourney : public AccountJourney {
protected:
    void SetUp() override
    {
        if (!testing::PrivateKeyring::Installed())
            GTEST_SKIP() << "gnome-keyring-daemon or secret-tool is not installed";
        ASSERT_FALSE(m_keyring.BusAddress().empty()) << "the private bus did not start";
        if (WithKeyring()) {
            ASSERT_TRUE(m_keyring.StartKeyring()) << m_keyring.Log();
        }
        m_environment.Set("DBUS_SESSION_BUS_ADDRESS", m_keyring.BusAddress());
        AccountJourney::SetUp();
    }
    virtual bool WithKeyring() const { return true; }

    std::optional<std::string> KeyringPassword(const std::string& user, const char* part = "password")
    {
        return m_keyring.Lookup({{"home-host", "127.0.0.1"}, {"user", user}, {"part", part}});
    }
    std::string Enciphered(const std::string& text)
    {
        return CommandOutput(CtlPath() + " encipher '" + text + "'").value_or("<no telvara-ctl>");
    }
    // The client's lines on standard error about the remembered password.
    std::vector<std::string> PasswordLines(const std::string& logName)
    {
        std::vector<std::string> lines;
        std::istringstream log(ReadText(ClientLog(logName)));
        for (std::string line; std::getline(log, line);) {
            if (line.find("remembered password") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    // Sets keys of the stopped client's setting.ini as an earlier run would have left them.
    void SetStoredKeys(const std::vector<std::pair<std::string, std::string>>& keys)
    {
        // The installation's file has its section, where the keys go.
        ASSERT_TRUE(IniValue(m_install.SettingFile(), "Setting", "winWidth").has_value())
            << ReadText(m_install.SettingFile());
        for (auto [key, value] : keys) {
            // A value as telvara-ctl prints it ends its line.
            if (!value.empty() && value.back() == '\n')
                value.pop_back();
            ASSERT_TRUE(SetIniValue(m_install.SettingFile(), "Setting", key, value)) << key;
        }
    }
    std::map<std::string, std::string> WaitPasswordPlace(const std::string& place)
    {
        std::map<std::string, std::string> settings;
        WaitFor(
            [&] {
                settings = StoredSettings(m_install.Folder());
                return settings["memberPassPlace"] == place;
            },
            kReact);
        return settings;
    }

    testing::PrivateKeyring m_keyring;
};

class NoKeyringJourney : public KeyringJourney {
protected:
    bool WithKeyring() const override { return false; }
};

TEST_F(KeyringJourney, ARememberedSignInLeavesThePasswordInTheKeyringAndTheNextStartFillsItIn)
{
    auto dialog = OpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "the login button did not open the dialog";
    const int emptyUserInk = UserFieldInk(*dialog);
    const int emptyPassInk = PassFieldInk(*dialog);
    ASSERT_NO_FATAL_FAILURE(SignIn(*dialog, true));
    auto settings = WaitPasswordPlace("keyring");
    EXPECT_EQ(settings["memberPassPlace"], "keyring");
    EXPECT_EQ(settings["memberUser"], "demo");
    EXPECT_EQ(settings["memberPass"], "");
    EXPECT_EQ(settings["memberUID"], "");
    // The keys stay, empty: another copy of the client reads nothing remembered.
    const std::string file = ReadText(m_install.SettingFile());
    EXPECT_NE(file.find("\nmemberPass=\n"), std::string::npos) << file;
    EXPECT_EQ(file.find(Enciphered("demo123")), std::string::npos) << file;
    EXPECT_EQ(file.find("demo123"), std::string::npos) << file;
    EXPECT_EQ(KeyringPassword("demo"), "demo123") << m_keyring.Search({{"user", "demo"}});
    EXPECT_TRUE(PasswordLines("client.log").empty()) << ReadText(ClientLog("client.log"));
    for (const fs::path& output : {ClientLog("client.log"), DebugLog()})
        EXPECT_EQ(ReadText(output).find("demo123"), std::string::npos) << output;

    // The next start fills the login dialog from the keyring: the file has no password to give.
    dialog = RestartAndOpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "no login dialog after the restart";
    EXPECT_TRUE(WaitFor([&] { return UserFieldInk(*dialog) > emptyUserInk + 30; }, kReact))
        << "the user name is not filled in";
    EXPECT_TRUE(WaitFor([&] { return PassFieldInk(*dialog) > emptyPassInk + 20; }, kReact))
        << "the password is not filled in (" << PassFieldInk(*dialog) << " against " << emptyPassInk << ")";
    EXPECT_TRUE(RememberTicked(*dialog));
    EXPECT_EQ(StoredSettings(m_install.Folder())["memberPass"], "");
    EXPECT_TRUE(PasswordLines("restart.log").empty()) << ReadText(ClientLog("restart.log"));
    EXPECT_EQ(ReadText(ClientLog("restart.log")).find("demo123"), std::string::npos);
}

TEST_F(KeyringJourney, AnOldSettingFileMovesIntoTheKeyringAtTheFirstStartThatFindsIt)
{
    m_client.Stop();
    // What an earlier client, or a start without a keyring, left: the account enciphered.
    ASSERT_NO_FATAL_FAILURE(SetStoredKeys({{"memberUser", Enciphered("demo")},
                                           {"memberPass", Enciphered("demo123")},
                                           {"memberUID", Enciphered("wx_9")},
                                           {"memberLoginType", "qq"}}));
    ASSERT_EQ(StoredSettings(m_install.Folder())["memberPassPlace"], "setting.ini");

    m_client = StartClient("migrated.log");
    ASSERT_TRUE(WaitReady("migrated.log")) << ReadText(ClientLog("migrated.log"));
    auto settings = WaitPasswordPlace("keyring");
    EXPECT_EQ(settings["memberPass"], "");
    EXPECT_EQ(settings["memberUID"], "");
    EXPECT_EQ(settings["memberUser"], "demo");
    EXPECT_EQ(settings["memberLoginType"], "qq");
    EXPECT_EQ(KeyringPassword("demo"), "demo123");
    EXPECT_EQ(KeyringPassword("demo", "external-id"), "wx_9");
    EXPECT_EQ(ReadText(m_install.SettingFile()).find(Enciphered("demo123")), std::string::npos);
    EXPECT_TRUE(PasswordLines("migrated.log").empty()) << ReadText(ClientLog("migrated.log"));

    // The run that moved it still offers it in the login dialog.
    ASSERT_TRUE((m_main = WaitMainPageShown(m_client.Pid())).has_value());
    auto dialog = OpenLoginDialog();
    ASSERT_TRUE(dialog.has_value());
    EXPECT_TRUE(WaitFor([&] { return RememberTicked(*dialog); }, kReact));
}

// Items of the client's schema that no password can come from: the client starts, offers the
// user name alone, says so once and runs on.
TEST_F(KeyringJourney, AnEmptyOrOverLongPasswordInTheKeyringLeavesTheAccountSignedOut)
{
    auto dialog = OpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "the login button did not open the dialog";
    const int emptyUserInk = UserFieldInk(*dialog);
    const int emptyPassInk = PassFieldInk(*dialog);
    const std::pair<const char*, std::string> cases[] = {{"empty", ""}, {"over-long", std::string(5000, 'q')}};
    for (const auto& [name, secret] : cases) {
        SCOPED_TRACE(name);
        m_client.Stop();
        ASSERT_NO_FATAL_FAILURE(SetStoredKeys({{"memberUser", Enciphered("demo")},
                                               {"memberPass", ""},
                                               {"memberUID", ""},
                                               {"memberLoginType", "qq"},
                                               {"memberPassPlace", "keyring"}}));
        ASSERT_TRUE(m_keyring.Store({{"xdg:schema", "com.telvara.Telvara.Account"},
                                     {"home-host", "127.0.0.1"},
                                     {"user", "demo"},
                                     {"part", "password"}},
                                    secret));
        const std::string log = std::string(name) + ".log";
        m_client = StartClient(log);
        ASSERT_TRUE(WaitReady(log)) << ReadText(ClientLog(log));
        ASSERT_TRUE((m_main = WaitMainPageShown(m_client.Pid())).has_value());
        dialog = OpenLoginDialog();
        ASSERT_TRUE(dialog.has_value());
        EXPECT_TRUE(WaitFor([&] { return UserFieldInk(*dialog) > emptyUserInk + 30; }, kReact))
            << "the user name is not filled in";
        EXPECT_LE(PassFieldInk(*dialog), emptyPassInk + 20) << "a password is filled in";
        EXPECT_FALSE(RememberTicked(*dialog));
        EXPECT_TRUE(ProcessAlive(m_client.Pid()));
        EXPECT_EQ(PasswordLines(log),
                  std::vector<std::string>{"telvara: the keyring holds an unusable remembered password (empty or "
                                           "over-long); sign in again"})
            << ReadText(ClientLog(log));
        EXPECT_EQ(ReadText(ClientLog(log)).find(std::string(64, 'q')), std::string::npos);
        EXPECT_EQ(ReadText(DebugLog()).find(std::string(64, 'q')), std::string::npos);
        // Nothing was lost: the item and the file's mark stay.
        EXPECT_EQ(StoredSettings(m_install.Folder())["memberPassPlace"], "keyring");
        EXPECT_TRUE(KeyringPassword("demo").has_value());
    }
}

TEST_F(NoKeyringJourney, WithoutASecretServiceTheFileKeepsThePasswordAndOneLineSaysSo)
{
    auto dialog = OpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "the login button did not open the dialog";
    const int emptyPassInk = PassFieldInk(*dialog);
    ASSERT_NO_FATAL_FAILURE(SignIn(*dialog, true));
    auto settings = WaitStoredUser("demo");
    EXPECT_EQ(settings["memberPass"], "demo123");
    EXPECT_EQ(settings["memberPassPlace"], "setting.ini");
    EXPECT_NE(ReadText(m_install.SettingFile()).find(Enciphered("demo123")), std::string::npos);
    const std::string said =
        "telvara: the remembered password stays in setting.ini: no Secret Service (org.freedesktop.secrets) on the "
        "session bus";
    EXPECT_TRUE(WaitFor([&] { return !PasswordLines("client.log").empty(); }, kReact));
    EXPECT_EQ(PasswordLines("client.log"), std::vector<std::string>{said}) << ReadText(ClientLog("client.log"));

    // The next start fills the dialog from the file, as without a keyring, and says so once again.
    dialog = RestartAndOpenLoginDialog();
    ASSERT_TRUE(dialog.has_value()) << "no login dialog after the restart";
    EXPECT_TRUE(WaitFor([&] { return PassFieldInk(*dialog) > emptyPassInk + 20; }, kReact))
        << "the password is not filled in";
    EXPECT_EQ(PasswordLines("restart.log"), std::vector<std::string>{said}) << ReadText(ClientLog("restart.log"));
    EXPECT_EQ(StoredSettings(m_install.Folder())["memberPass"], "demo123");
}

} // namespace
} // namespace telvara::testing
