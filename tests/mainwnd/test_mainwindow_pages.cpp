// The main application window and the pages in the real client: the login steps, the exit
// choice, the external-account checks and hand-off, the input filter and the login dialog.
#include <array>
#include <span>

#include "config/CredentialCipher.h"
#include "mainwnd/logic/CredentialPacking.h"
#include "platform/instance/InstanceProtocol.h"
#include "tests/mainwnd/MainWindowFixture.h"
#include "tests/support/PointerInput.h"

namespace telvara::testing {
namespace {

// Fills the main page's hidden fields (every field of that name) and navigates to word.
void FillAndSend(MainWindowTest& test, BrowserEventSink* page,
                 const std::vector<std::pair<std::string, std::string>>& fields, const std::string& word)
{
    std::string script;
    for (const auto& [name, value] : fields)
        script += "telvaraSetField('" + name + "', '" + value + "');";
    Evaluate(page, script + "telvaraCommand('" + word + "'); 1");
    (void)test;
}

TEST_F(MainWindowTest, LoginOkStoresTheAccountByHidRemberAndTellsTheMainPage)
{
    StartClient();
    struct Row {
        const char* rember;
        const char* loginFlag;
        const char* storedPass;
        const char* firstLoadArgument;
        const char* remembered;
    };
    const Row rows[] = {{"1", "2", "s3cret", "1", "1"}, {"0", "1", "", "0", "0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("hidRember ") + row.rember);
        Evaluate(MainPage(), "window.__telvaraCalls = []; 1");
        FillAndSend(*this, MainPage(),
                    {{"hidLoginFlag", row.loginFlag},
                     {"hidUserName", "demo"},
                     {"hidUserPass", "s3cret"},
                     {"hidRember", row.rember},
                     {"hidAutoLogin", "1"},
                     {"hidThirdUID", "wx_7"},
                     {"hidAccountLoginType", "3"}},
                    "$LOGIN_OK_MF");
        ASSERT_TRUE(RunUntil([&] { return PageCalls(MainPage(), "SetMainLoginInfo") != "[]"; }, 15s));
        // The file holds enciphered letters; deciphering them gives what the page sent.
        EXPECT_EQ(SettingText("memberUser"), EncipherCredential("demo"));
        EXPECT_EQ(DecipherCredential(SettingText("memberPass")), row.storedPass);
        const AppSettings stored = LoadSettings(Paths());
        EXPECT_EQ(stored.memberUser, "demo");
        EXPECT_EQ(stored.memberPass, row.storedPass);
        EXPECT_EQ(stored.memberUID, std::string(row.rember) == "1" ? "wx_7" : "");
        EXPECT_EQ(stored.memberLoginType, std::string(row.rember) == "1" ? "3" : "");
        EXPECT_EQ(SettingText("autoLogin"), "1");
        EXPECT_NE(SettingText("memberLoginTime"), "<absent>");
        EXPECT_EQ(PageCalls(MainPage(), "LoadVXIndex"),
                  std::string(R"([[")") + row.firstLoadArgument + R"(","wx_7","demo"]])");
        const std::string info = PageCalls(MainPage(), "SetMainLoginInfo");
        const std::string expectedStart = std::string(R"([["demo",")") + row.storedPass + R"(",")" + row.remembered +
                                          R"(","1",")" + m_app->State().machineIdentifier + R"(",")" +
                                          m_app->State().sid;
        EXPECT_EQ(info.rfind(expectedStart, 0), 0u) << info;
    }
}

TEST_F(MainWindowTest, ExitChoiceOneKeepsTheClientInTheTrayAndSavesTheChoice)
{
    StartClient();
    Frame().RemoveTrayIcon();
    ASSERT_TRUE(Frame().Tray().IsRemoved());
    FillAndSend(*this, MainPage(), {{"hidExitWinWantType", "1"}, {"hidExitWinTipAgain", "0"}}, "$EXIT_BTN_OK");
    ASSERT_TRUE(RunUntil([&] { return !Frame().IsWindowVisible(); }, 15s));
    EXPECT_FALSE(Frame().Tray().IsRemoved()) << "the tray icon is shown again";
    EXPECT_EQ(PageCalls(MainPage(), "CloseOpenSysWindow"), R"([["VXExit"]])");
    EXPECT_EQ(SettingText("wantType"), "1");
    EXPECT_EQ(SettingText("tipAgain"), "0");
    EXPECT_TRUE(m_exitCodes.empty());
}

TEST_F(MainWindowTest, ExternalAccountChecksAnswerInTheRightDocument)
{
    StartClient();
    const std::string packed = PackCredential("wx_10086open2024");
    struct Row {
        const char* word;
        const char* function;
    };
    const Row rows[] = {{"$THIRD_BTN_LOGINCHECK_MAINFRAME", "VerifyEncrypt"},
                        {"$THIRD_BTN_LOGINCHECK_MF", "VerifyEncrypt_MF"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        Evaluate(MainPage(), "window.frames['divIframe'].__telvaraCalls = []; window.__telvaraCalls = []; 1");
        // The inner frame and the main page both hold the fields; the word says which is read.
        Evaluate(
            MainPage(),
            "(function (d) { ['hidThirdURL','hidThirdUID','hidThirdUPass'].forEach(function (n, i) {"
            " var f = d.getElementsByName(n); for (var k = 0; k < f.length; k++) f[k].value = ['u','wx_10086','open2024'][i]; });"
            "})(window.frames['divIframe'].document); 1");
        FillAndSend(*this, MainPage(),
                    {{"hidThirdURL", "u"}, {"hidThirdUID", "wx_10086"}, {"hidThirdUPass", "open2024"}}, row.word);
        ASSERT_TRUE(RunUntil([&] { return PageCalls(MainPage(), row.function, true) != "[]"; }, 15s));
        const std::string calls = PageCalls(MainPage(), row.function, true);
        EXPECT_EQ(calls, "[[\"" + packed + "\"]]");
        EXPECT_EQ(UnpackCredential(packed), "wx_10086open2024");
        EXPECT_EQ(PageCalls(MainPage(), row.function, false), "[]") << "nothing is called in the main document";
    }
}

TEST_F(MainWindowTest, HandoffOverTheInstanceSocketReachesTheInnerFrameByKind)
{
    StartClient();
    struct Row {
        const char* kind;
        const char* function;
    };
    const Row rows[] = {{"3", "DoThirdLogin"}, {"2", "DoThirdLogin_MF"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Child ctl({std::string(TELVARA_BINARY_DIR) + "/telvara-ctl", "send", "handoff", row.kind, "token-42",
                   "--install", m_install.FolderText()},
                  m_install.Root() / "ctl.log");
        ASSERT_TRUE(RunUntil([&] { return PageCalls(MainPage(), row.function, true) == R"([["token-42"]])"; }, 15s))
            << ReadText(m_install.Root() / "ctl.log") << PageCalls(MainPage(), row.function, true);
        ctl.WaitExit(3s);
    }
    // A negative kind is taken and ignored; nothing reaches a page.
    Evaluate(MainPage(), "window.frames['divIframe'].__telvaraCalls = []; 1");
    auto negative = BuildHandoffRecord(-1, "ignored");
    ASSERT_TRUE(negative.has_value());
    EXPECT_EQ(Window().ReceiveHandoff(*negative), HandoffOutcome::Ignored);
    EXPECT_EQ(PageCalls(MainPage(), "DoThirdLogin", true), "[]");
}

// The record is taken only at its exact size: a taken one calls the inner frame's page, a refused
// one calls nothing and is not read past its end.
TEST_F(MainWindowTest, HandoffRecordIsTakenOnlyAtItsExactSize)
{
    StartClient();
    Evaluate(MainPage(), "window.frames['divIframe'].__telvaraCalls = []; 1");
    const auto send = [&](std::size_t size, const std::uint8_t* bytes) {
        return Window().ReceiveHandoff(std::span(bytes, size));
    };
    auto good = BuildHandoffRecord(3, "account");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(send(good->size(), good->data()), HandoffOutcome::Delivered);
    std::string expected = R"([["account"]])";
    EXPECT_TRUE(RunUntil([&] { return PageCalls(MainPage(), "DoThirdLogin", true) == expected; }, 10s))
        << PageCalls(MainPage(), "DoThirdLogin", true);
    // A sender that leaves out the terminator still gives a text of at most 99 bytes.
    std::array<std::uint8_t, kHandoffRecordSize> unterminated;
    unterminated.fill('x');
    std::copy(good->end() - 4, good->end(), unterminated.end() - 4);
    send(unterminated.size(), unterminated.data());
    expected = R"([["account"],[")" + std::string(99, 'x') + R"("]])";
    EXPECT_TRUE(RunUntil([&] { return PageCalls(MainPage(), "DoThirdLogin", true) == expected; }, 10s))
        << PageCalls(MainPage(), "DoThirdLogin", true);
    // Shorter or longer records, and none at all, are refused without being read past their end.
    EXPECT_EQ(send(kHandoffRecordSize - 1, unterminated.data()), HandoffOutcome::Refused);
    std::vector<std::uint8_t> longer(kHandoffRecordSize + 1, 0);
    std::copy(good->begin(), good->end(), longer.begin());
    EXPECT_EQ(send(longer.size(), longer.data()), HandoffOutcome::Refused);
    EXPECT_EQ(send(0, nullptr), HandoffOutcome::Refused);
    RunFor(500ms);
    EXPECT_EQ(PageCalls(MainPage(), "DoThirdLogin", true), expected);
}

// A left press, aimed at the main window, at a client point.
Message PressAt(CWnd& window, int x, int y, UINT message = WM_LBUTTONDOWN)
{
    Message press;
    press.hwnd = window.GetSafeHwnd();
    press.message = message;
    press.wParam = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
    press.lParam = MAKELPARAM(x, y);
    press.point = window.ClientToScreen(POINT{x, y});
    return press;
}

// Where the frame's window is on the screen, as the X server has it.
POINT FrameOrigin(CWnd& frame)
{
    POINT origin;
    GtkWidget* widget = frame.GetWidget();
    if (GdkWindow* window = widget != nullptr ? gtk_widget_get_window(widget) : nullptr)
        gdk_window_get_origin(window, &origin.x, &origin.y);
    return origin;
}

// Drags with the left button from a point of window by (dx, dy) through the X server, in steps
// as a user's pointer goes, letting the client see each one.
void DragFrom(CWnd& window, int x, int y, int dx, int dy)
{
    const POINT start = window.ClientToScreen(POINT{x, y});
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(start.x) + " " + std::to_string(start.y) + " mousedown 1"), 0);
    RunFor(200ms);
    constexpr int kSteps = 4;
    for (int step = 1; step <= kSteps; ++step) {
        ASSERT_EQ(Xdotool("mousemove " + std::to_string(start.x + dx * step / kSteps) + " " +
                          std::to_string(start.y + dy * step / kSteps)),
                  0);
        RunFor(50ms);
    }
    ASSERT_EQ(Xdotool("mouseup 1"), 0);
    RunFor(200ms);
}

TEST_F(MainWindowTest, PressesInTheTitleStripMoveTheFrameAndCornersAreKeptFromThePage)
{
    StartClient();
    ShrinkTo800By600();
    struct Row {
        int x;
        int y;
        bool consumed;
        bool moves;
    };
    const Row rows[] = {
        {100, 15, true, true},   // the title strip
        {549, 15, true, true},   // its last column
        {600, 15, false, false}, // past the strip (it ends at x = 550)
        {5, 5, true, false},     // the top-left corner square
        {795, 595, true, false}, // the bottom-right corner square
        {400, 599, true, false}, // the bottom edge strip
        {400, 60, false, false}, // the caption below the strip
    };
    // The drag heads down and leaves y < 20 at its first step: a held button passing over the
    // title strip starts a move wherever the press was.
    constexpr int kDragX = 40;
    constexpr int kDragY = 80;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
        Message press = PressAt(Window(), row.x, row.y);
        EXPECT_EQ(WalkPreTranslate(press), row.consumed);
        // A move the press began without a held button ends with the pointer's next motion.
        ASSERT_EQ(Xdotool("mousemove 1 1"), 0);
        RunFor(100ms);
        Frame().SetWindowPos(ZOrder::Unchanged, 100, 100, 800, 600, SWP_NOZORDER);
        ASSERT_TRUE(RunUntil([&] { return FrameOrigin(Frame()) == POINT{100, 100}; }, 10s));

        DragFrom(Window(), row.x, row.y, kDragX, kDragY);
        if (row.moves) {
            // The toolkit moves the frame itself (there is no window manager), keeping the
            // pressed point under the pointer.
            const POINT moved{100 + kDragX, 100 + kDragY};
            EXPECT_TRUE(RunUntil([&] { return FrameOrigin(Frame()) == moved; }, 10s))
                << FrameOrigin(Frame()).x << "," << FrameOrigin(Frame()).y;
        } else {
            EXPECT_EQ(FrameOrigin(Frame()), (POINT{100, 100})) << "the frame stays where it was";
        }
    }
}

TEST_F(MainWindowTest, PageKeepsNoRightClickAndBackspaceOnlyEditsText)
{
    StartClient();
    CWnd& page = Frame().MainPage().Window();
    Message right = PressAt(page, 200, 200, WM_RBUTTONDOWN);
    EXPECT_TRUE(WalkPreTranslate(right));
    Message rightUp = PressAt(page, 200, 200, WM_RBUTTONUP);
    EXPECT_TRUE(WalkPreTranslate(rightUp));
    Message ownRightUp = PressAt(Window(), 200, 50, WM_RBUTTONUP);
    EXPECT_FALSE(WalkPreTranslate(ownRightUp)) << "the window's own right-button-up goes on (the frame's menu)";

    auto key = [&](UINT message, UINT vk) {
        Message m;
        m.hwnd = page.GetSafeHwnd();
        m.message = message;
        m.wParam = vk;
        return m;
    };
    Evaluate(MainPage(), "document.activeElement && document.activeElement.blur(); 1");
    for (const UINT vk : {VK_BACK, VK_LEFT, VK_RIGHT}) {
        Message down = key(WM_KEYDOWN, vk);
        EXPECT_TRUE(WalkPreTranslate(down)) << "key " << vk << " outside a text field";
    }
    Message f5 = key(WM_KEYDOWN, VK_F5);
    EXPECT_FALSE(WalkPreTranslate(f5));
    Message letter = key(WM_KEYDOWN, 'A');
    EXPECT_FALSE(WalkPreTranslate(letter));

    Evaluate(MainPage(), "document.getElementById('qlUser').focus(); 1");
    for (const UINT vk : {VK_BACK, VK_LEFT, VK_RIGHT}) {
        Message down = key(WM_KEYDOWN, vk);
        EXPECT_FALSE(WalkPreTranslate(down)) << "key " << vk << " edits the text field";
    }
}

TEST_F(MainWindowTest, LoginDialogSignsInClosesOnceAndTheNextStartFillsTheAccount)
{
    StartClient();
    bool sawLoginHW = false;
    std::chrono::steady_clock::time_point signedIn;
    bool restarted = false;
    RunWhen([&] { return Window().LoginDialog().IsRunningModal(); },
            [&] {
                CDlgStockPage& login = Window().LoginDialog();
                ASSERT_TRUE(RunUntil([&] { return login.HasWindow() && login.HasRunPageReady(); }, 10s));
                sawLoginHW =
                    PageCalls(LoginPage(), "SetLoginHW").find(m_app->State().machineIdentifier) != std::string::npos;
                EXPECT_EQ(PageCalls(LoginPage(), "SetUserInfor"), "[]") << "no account is remembered yet";
                Evaluate(LoginPage(), "document.getElementById('userName').value = 'demo';"
                                      "document.getElementById('password').value = 'demo123';"
                                      "document.getElementById('remember').checked = true; submitLogin(); 1");
                ASSERT_TRUE(RunUntil([&] { return LoadSettings(Paths()).memberUser == "demo"; }, 15s));
                // A second report inside the 500 ms restarts the timer; the dialog still ends once. (On a
                // loaded machine the first timer may have run already; then there is nothing to restart.)
                restarted = Window().HasTimer(kLoginCloseTimer);
                signedIn = std::chrono::steady_clock::now();
                Evaluate(LoginPage(), "telvaraCommand('$LOGIN_OK'); 1");
            });
    // The modal loop of the login dialog runs inside this call until timer 0 ends it.
    Window().SendMessage(WM_COMMAND, 32818);
    EXPECT_EQ(Window().LoginDialog().Host(), nullptr) << "the finished dialog keeps its browser";
    EXPECT_TRUE(sawLoginHW);
    if (restarted) {
        EXPECT_GE(std::chrono::steady_clock::now() - signedIn, 450ms) << "the dialog stays until timer 0";
    }
    EXPECT_FALSE(Window().HasTimer(kLoginCloseTimer));
    EXPECT_FALSE(Window().LoginDialog().HasWindow());
    EXPECT_EQ(LoadSettings(Paths()).memberPass, "demo123");
    EXPECT_TRUE(RunUntil([&] { return PageCalls(MainPage(), "LoadVXIndex").find("demo") != std::string::npos; }, 10s));
    // After signing in the user gets the service's notice in the tips pop-up, which its page closes.
    ASSERT_TRUE(RunUntil([&] { return Window().Tips().HasRunPageReady() && Window().Tips().IsWindowVisible(); }, 10s))
        << Window().Tips().HasWindow() << Window().Tips().HasRunPageReady() << Window().Tips().IsWindowVisible() << " "
        << Evaluate(Window().Tips().Sink(), "document.title + ' ' + location.href + ' ' + document.readyState");
    Evaluate(Window().Tips().Sink(), "telvaraCommand('$TIPS_CLOSE'); 1");
    EXPECT_TRUE(RunUntil([&] { return !Window().Tips().IsWindowVisible(); }, 15s));

    // The next start: the login page gets the remembered account.
    m_app.reset();
    StartClient();
    std::string account;
    RunWhen([&] { return Window().LoginDialog().IsRunningModal(); },
            [&] {
                CDlgStockPage& login = Window().LoginDialog();
                ASSERT_TRUE(RunUntil([&] { return login.HasWindow() && login.HasRunPageReady(); }, 10s));
                account = PageCalls(LoginPage(), "SetUserInfor");
                login.OnCancel();
            });
    PageCommand("$OPEN_LOGIN");
    ASSERT_TRUE(RunUntil([&] { return !account.empty(); }, 15s));
    EXPECT_EQ(account.rfind(R"([["demo","demo123")", 0), 0u) << account;
}

TEST_F(MainWindowTest, OpenRegistOpensTheRegistrationDialogWithTheMachineIdentity)
{
    StartClient();
    std::string identity;
    RunWhen([&] { return Window().RegistrationDialog().IsRunningModal(); },
            [&] {
                CDlgZcglq& registration = Window().RegistrationDialog();
                ASSERT_TRUE(RunUntil([&] { return registration.HasWindow() && registration.HasRunPageReady(); }, 10s));
                identity = PageCalls(registration.Sink(), "SetRegistHW");
                registration.OnCancel();
            });
    PageCommand("$OPEN_REGIST");
    ASSERT_TRUE(RunUntil([&] { return !identity.empty(); }, 15s));
    EXPECT_EQ(identity, "[[\"" + m_app->State().machineIdentifier + "\",\"" + m_app->State().sid + "\",\"" +
                            m_app->State().tid + "\"]]");
    EXPECT_TRUE(RunUntil([&] { return !Window().RegistrationDialog().HasWindow(); }, 10s));
}

} // namespace
} // namespace telvara::testing
