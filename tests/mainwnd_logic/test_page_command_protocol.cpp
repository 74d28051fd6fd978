// HandlePageCommand: each row's action, the addresses it lets through, the exit choice, the
// external-account check and the known-page step.
#include "mainwnd/logic/PageCommandProtocol.h"

#include "mainwnd/logic/CredentialPacking.h"
#include "platform/files/IniDocument.h"
#include "tests/mainwnd_logic/ProtocolFixture.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <stdexcept>

namespace telvara {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ProtocolTest;
using testing::ScriptCall;

using Strings = std::vector<std::string>;

// Each case starts from empty fakes and a new protocol, sets whether the main window is maximized,
// which dialogs are open and the autorun flag, then navigates to one command address. Expected
// window actions and script calls are compared as whole ordered lists. So with both login and
// registration open, $SMALL_ERROR_CLOSE must cancel Registration before Login, and $OPEN_LOGIN
// must do both before it shows the login dialog modally.
TEST_F(ProtocolTest, EachRowReachesItsAction)
{
    const struct {
        const char* address;
        bool maximized;
        // Pages whose dialog windows count as open; a close command cancels only the ones listed,
        // so $LOGIN_CLOSE with an empty set records nothing.
        std::set<PageId> withWindow;
        bool autoRun;
        Strings actions;
        // Script calls expected on page documents; only $SYS_BTN_HELP makes one here, handing the
        // autorun flag to the main page's SetSysAutoRunV as "1" or "0".
        std::vector<ScriptCall> calls;
    } cases[] = {
        {"$SMALL_ERROR_CLOSE",
         false,
         {PageId::LoginPage, PageId::RegistrationPage},
         false,
         {"CancelDialog(Registration)", "CancelDialog(Login)"},
         {}},
        {"$LOGIN_CLOSE", false, {PageId::LoginPage}, false, {"CancelDialog(Login)"}, {}},
        {"$LOGIN_CLOSE", false, {}, false, {}, {}},
        {"$SYS_BTN_MIN", false, {}, false, {"MinimizeMain"}, {}},
        {"$SYS_BTN_ZOOM", false, {}, false, {"MaximizeMain"}, {}},
        {"$SYS_BTN_ZOOM", true, {}, false, {"RestoreMain"}, {}},
        {"$SYS_BTN_HELP", false, {}, true, {}, {{PageId::MainPage, "SetSysAutoRunV", {"1"}}}},
        {"$SYS_BTN_HELP", false, {}, false, {}, {{PageId::MainPage, "SetSysAutoRunV", {"0"}}}},
        {"$SYS_BTN_CLOSE_LOCAL", false, {}, false, {"ConfirmExit"}, {}},
        {"$SYS_BTN_CLOSE", false, {}, false, {"ConfirmExit"}, {}},
        {"$SYS_BTN_VERSION", false, {}, false, {}, {}},
        {"$SYS_BTN_UPDATE", false, {}, false, {"CheckForUpdate(1)"}, {}},
        {"$SYS_BTN_USERFEEDBACK", false, {}, false, {}, {}},
        {"$SYS_BTN_RESTART", false, {}, false, {"NavigateHome"}, {}},
        {"$OPEN_LOGIN",
         false,
         {PageId::LoginPage, PageId::RegistrationPage},
         false,
         {"CancelDialog(Registration)", "CancelDialog(Login)", "ShowLoginDialogModal"},
         {}},
        {"$OPEN_LOGIN", false, {}, false, {"ShowLoginDialogModal"}, {}},
        {"$OPEN_REGIST", false, {}, false, {"ShowRegistrationDialog"}, {}},
        {"$TIPS_CLOSE", false, {}, false, {"CloseTipsPopup"}, {}},
        {"$NOT_A_COMMAND", false, {PageId::LoginPage}, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // The fakes record cumulatively, so they are reset for each case; otherwise a case would
        // also see the earlier cases' actions and calls.
        window = {};
        pages = {};
        window.maximized = c.maximized;
        window.withWindow = c.withWindow;
        autoRunEnabled = c.autoRun;
        PageCommandProtocol protocol = MakeProtocol();
        // Every dollar address is reported as handled, including $SYS_BTN_VERSION,
        // $SYS_BTN_USERFEEDBACK and an unknown word, whose expected lists are empty.
        EXPECT_TRUE(Navigate(protocol, std::string("http://127.0.0.1:8080/") + c.address));
        EXPECT_EQ(window.actions, c.actions);
        EXPECT_EQ(pages.calls, c.calls);
    }
}

// An address holding no dollar sign returns false, so the navigation goes ahead, and it leaves
// neither window actions nor debug lines.
TEST_F(ProtocolTest, AddressesWithoutDollarAreOrdinaryNavigations)
{
    PageCommandProtocol protocol = MakeProtocol();
    EXPECT_FALSE(Navigate(protocol, "http://127.0.0.1/index.html"));
    EXPECT_FALSE(Navigate(protocol, "app:about"));
    EXPECT_FALSE(Navigate(protocol, ""));
    EXPECT_THAT(window.actions, IsEmpty());
    EXPECT_THAT(debugLines, IsEmpty());

    // The exact Link1 address is the one exception: it still returns false, but it first shows a
    // message box with an Ok button.
    EXPECT_FALSE(Navigate(protocol, "app:link1"));
    EXPECT_THAT(window.actions,
                ElementsAre("ShowMessageBox(Link1 was pressed, you can process your command here!||Ok)"));
    // Only the exact address shows the box.
    window.actions.clear();
    EXPECT_FALSE(Navigate(protocol, "app:link10"));
    EXPECT_THAT(window.actions, IsEmpty());
}

// Each dollar address, whether it is a known command or not, is written whole to the debug trace
// in arrival order.
TEST_F(ProtocolTest, CommandAddressesGoToTheTraceFirst)
{
    PageCommandProtocol protocol = MakeProtocol();
    EXPECT_TRUE(Navigate(protocol, "http://h/$SYS_BTN_MIN"));
    EXPECT_TRUE(Navigate(protocol, "http://h/$unknown"));
    EXPECT_THAT(debugLines, ElementsAre("http://h/$SYS_BTN_MIN", "http://h/$unknown"));
}

// Loads the settings file named by the fixture's paths and returns the key's value from its
// Setting section, or nullopt when the key is absent. This lets a test tell a value that was never
// written from one that was.
std::optional<std::string> StoredSetting(const DataPaths& paths, std::string_view key)
{
    const auto document = profile::IniDocument::Load(paths.SettingFile());
    auto value = document.Find("Setting", key);
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

// Choice "2", read from the main page's hidden field, ends the program: Shutdown, then
// ExitProcess(0), with no script call to the page. Both the choice and the tip-again flag are
// stored first.
TEST_F(ProtocolTest, ExitChoiceTwoSavesThenLeaves)
{
    pages.SetField(PageId::MainPage, "hidExitWinWantType", "2");
    pages.SetField(PageId::MainPage, "hidExitWinTipAgain", "1");
    Navigate(MakeProtocol(), "$EXIT_BTN_OK");
    EXPECT_THAT(window.actions, ElementsAre("Shutdown", "ExitProcess(0)"));
    EXPECT_THAT(pages.calls, IsEmpty());
    EXPECT_EQ(StoredSetting(paths, "wantType"), "2");
    EXPECT_EQ(StoredSetting(paths, "tipAgain"), "1");
}

// Any choice that does not convert to 2 adds a tray icon, hides the main window and tells the main
// page to close its open system window with "VXExit".
TEST_F(ProtocolTest, OtherExitChoicesKeepTheClientInTheTray)
{
    for (const char* wantType : {"1", "0", "", " 2x"}) {
        SCOPED_TRACE(wantType);
        window = {};
        pages = {};
        // Removing the settings file gives each case a fresh store, so the stored values checked
        // below come from this case alone.
        std::remove(paths.SettingFile().c_str());
        pages.SetField(PageId::MainPage, "hidExitWinWantType", wantType);
        pages.SetField(PageId::MainPage, "hidExitWinTipAgain", "0");
        Navigate(MakeProtocol(), "$EXIT_BTN_OK");
        if (std::string(wantType) == " 2x") {
            // Leading blanks and trailing text still convert to 2.
            EXPECT_THAT(window.actions, ElementsAre("Shutdown", "ExitProcess(0)"));
            continue;
        }
        EXPECT_THAT(window.actions, ElementsAre("AddTrayIcon", "HideMainWindow"));
        EXPECT_THAT(pages.calls, ElementsAre(ScriptCall{PageId::MainPage, "CloseOpenSysWindow", {"VXExit"}}));
        EXPECT_EQ(StoredSetting(paths, "tipAgain"), "0");
        // The choice text is stored as it was read, e.g. "0" stays "0"; an empty choice leaves no
        // wantType key at all.
        EXPECT_EQ(StoredSetting(paths, "wantType"), *wantType ? std::optional<std::string>(wantType) : std::nullopt);
    }
}

// The command word picks two documents: the source whose hidden fields are read, and the target
// that receives the packed credential. Without the login dialog, _MAINFRAME reads and answers the
// inner frame. _MF reads the main page but answers the inner frame's VerifyEncrypt_MF. The plain
// word stays on the login page.
TEST_F(ProtocolTest, ExternalLoginCheckReadsAndAnswersTheRightDocuments)
{
    const struct {
        const char* word;
        bool loginOpen;
        PageId source;
        PageId target;
        const char* function;
    } cases[] = {
        {"$THIRD_BTN_LOGINCHECK_MAINFRAME", false, PageId::InnerFrame, PageId::InnerFrame, "VerifyEncrypt"},
        {"$THIRD_BTN_LOGINCHECK_MF", false, PageId::MainPage, PageId::InnerFrame, "VerifyEncrypt_MF"},
        {"$THIRD_BTN_LOGINCHECK", false, PageId::LoginPage, PageId::LoginPage, "VerifyEncrypt"},
        // The login dialog asked: it gets the answer although the fields came from the frame.
        {"$THIRD_BTN_LOGINCHECK_MAINFRAME", true, PageId::InnerFrame, PageId::LoginPage, "VerifyEncrypt"},
        {"$THIRD_BTN_LOGINCHECK_MF", true, PageId::MainPage, PageId::LoginPage, "VerifyEncrypt"},
        {"$THIRD_BTN_LOGINCHECK", true, PageId::LoginPage, PageId::LoginPage, "VerifyEncrypt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.loginOpen ? " with login" : ""));
        window = {};
        pages = {};
        consoleLines.clear();
        if (c.loginOpen)
            window.withWindow.insert(PageId::LoginPage);
        pages.SetField(c.source, "hidThirdURL", "https://acct.example/cb");
        pages.SetField(c.source, "hidThirdUID", "wx_8812");
        pages.SetField(c.source, "hidThirdUPass", "秘密pw");
        Navigate(MakeProtocol(), std::string("http://127.0.0.1/") + c.word);

        using Read = std::pair<PageId, std::string>;
        // Exactly three reads, all from the source page, in the order URL, user id, password.
        EXPECT_THAT(pages.reads, ElementsAre(Read{c.source, "hidThirdURL"}, Read{c.source, "hidThirdUID"},
                                             Read{c.source, "hidThirdUPass"}));
        ASSERT_EQ(pages.calls.size(), 1u);
        EXPECT_EQ(pages.calls[0].target, c.target);
        EXPECT_EQ(pages.calls[0].function, c.function);
        ASSERT_EQ(pages.calls[0].arguments.size(), 1u);
        const std::string packed = pages.calls[0].arguments[0];
        // The packed argument unpacks to the user id followed directly by the password, with no
        // separator. The password's two CJK characters take three bytes each in UTF-8, so it is 8
        // bytes, traced as ******(8), and the unpacked text is 7 + 8 = 15 bytes. The packed length
        // is taken from the argument itself, so the test does not fix the packing's size.
        EXPECT_EQ(UnpackCredential(packed), "wx_8812秘密pw");
        // The password, the packed credential and its unpacked check are traced masked.
        EXPECT_THAT(consoleLines,
                    ElementsAre("https://acct.example/cb|wx_8812|******(8)",
                                "加密串==******(" + std::to_string(packed.size()) + ")", "明文串==******(15)"));
        // The check changes no window state; it only reads fields, writes console lines and makes
        // one script call.
        EXPECT_THAT(window.actions, IsEmpty());
    }
}

// While starting up with the start-up dialog open, a page whose title the protocol knows has
// several effects. It positions the main window, closes the start-up dialog and clears the
// starting-up flag. It also traces the title with the machine identifier and hands that identifier
// to the main page's setLoginInfo.
TEST_F(ProtocolTest, KnownPageDuringStartUpShowsTheMainWindowOnce)
{
    startingUp = true;
    window.withWindow.insert(PageId::StartupPage);
    pages.title = "Index - 首页";
    PageCommandProtocol protocol = MakeProtocol();
    EXPECT_TRUE(protocol.RunKnownPageStep());
    EXPECT_THAT(window.actions, ElementsAre("PositionMainWindow(1)", "CancelDialog(Startup)"));
    EXPECT_FALSE(startingUp);
    EXPECT_THAT(debugLines, ElementsAre(std::string("Index - 首页::::hardware======") + testing::kMachineId + "\n"));
    EXPECT_THAT(pages.calls, ElementsAre(ScriptCall{PageId::MainPage, "setLoginInfo", {testing::kMachineId}}));

    // Later known pages only hand over the identifier.
    window.actions.clear();
    pages.calls.clear();
    // The starting-up flag is now false, so the second run skips the window steps but still
    // returns true and makes the one setLoginInfo call.
    EXPECT_TRUE(protocol.RunKnownPageStep());
    EXPECT_THAT(window.actions, IsEmpty());
    EXPECT_EQ(pages.calls.size(), 1u);
}

// Neither the fixture's default page state nor a title the protocol does not recognise counts as
// known. Either way the step returns false, keeps the starting-up flag set and touches nothing.
TEST_F(ProtocolTest, UnknownPageOrNoDocumentDoesNothing)
{
    startingUp = true;
    PageCommandProtocol protocol = MakeProtocol();
    EXPECT_FALSE(protocol.RunKnownPageStep());
    pages.title = "Some other site";
    EXPECT_FALSE(protocol.RunKnownPageStep());
    EXPECT_TRUE(startingUp);
    EXPECT_THAT(window.actions, IsEmpty());
    EXPECT_THAT(pages.calls, IsEmpty());
    EXPECT_THAT(debugLines, IsEmpty());
}

// Steps that read a page or hand it the machine's identity or a packed credential skip a page of
// an untrusted origin, whatever its title says.
TEST_F(ProtocolTest, UntrustedPagesAreNeitherReadNorHandedTheIdentityOrACredential)
{
    // Each case marks one page as untrusted and runs one step that would read that page or call
    // into it. Afterwards nothing may have been read, called, shown, written to the console or
    // stored, and the starting-up flag must still be set.
    const struct {
        const char* name;
        PageId untrusted;
        std::function<void(PageCommandProtocol&)> step;
    } cases[] = {
        {"known page by its title", PageId::MainPage,
         [](PageCommandProtocol& p) { EXPECT_FALSE(p.RunKnownPageStep()); }},
        {"SetMainLoginInfo", PageId::MainPage, [](PageCommandProtocol& p) { p.SetMainLoginInfo(); }},
        {"exit choice", PageId::MainPage, [this](PageCommandProtocol& p) { Navigate(p, "$EXIT_BTN_OK"); }},
        {"external check in the inner frame", PageId::InnerFrame,
         [this](PageCommandProtocol& p) { Navigate(p, "$THIRD_BTN_LOGINCHECK_MAINFRAME"); }},
        {"external check in the login page", PageId::LoginPage,
         [this](PageCommandProtocol& p) { Navigate(p, "$THIRD_BTN_LOGINCHECK"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startingUp = true;
        window = {};
        pages = {};
        consoleLines.clear();
        debugLines.clear();
        std::remove(paths.SettingFile().c_str());
        pages.title = "Index";
        pages.untrusted.insert(c.untrusted);
        // The exit choice and the user id are seeded on every page, so a step that read any page
        // despite the mark would show up in the reads and, with choice "2", in the window actions.
        for (PageId page : {PageId::MainPage, PageId::InnerFrame, PageId::LoginPage}) {
            pages.SetField(page, "hidExitWinWantType", "2");
            pages.SetField(page, "hidThirdUID", "wx_8812");
        }
        PageCommandProtocol protocol = MakeProtocol();
        c.step(protocol);
        EXPECT_THAT(pages.reads, IsEmpty());
        EXPECT_THAT(pages.calls, IsEmpty());
        EXPECT_THAT(window.actions, IsEmpty());
        EXPECT_THAT(consoleLines, IsEmpty());
        EXPECT_TRUE(startingUp);
        EXPECT_EQ(StoredSetting(paths, "wantType"), std::nullopt);
    }
}

// A zeroed record of the handoff size carries its text from the first byte and its kind in byte
// 100. Kind 3 is delivered to the inner frame's DoThirdLogin with the text alone, without the zero
// padding after it.
TEST_F(ProtocolTest, HandoffOfKindThreeReachesTheInnerFrame)
{
    std::vector<std::uint8_t> record(kExternalHandoffSize, 0);
    const std::string text = "token=abc";
    std::copy(text.begin(), text.end(), record.begin());
    record[100] = 3;
    EXPECT_EQ(MakeProtocol().HandleHandoff(record), HandoffOutcome::Delivered);
    EXPECT_THAT(pages.calls, ElementsAre(ScriptCall{PageId::InnerFrame, "DoThirdLogin", {"token=abc"}}));
}

// Modal steps ask whether a navigation is being decided: they are, while a command runs, also when
// a second command arrives during the first one's step, and no more once the command is over.
TEST_F(ProtocolTest, CommandsRunWhileTheirNavigationIsBeingDecided)
{
    // Runs the base ConfirmExit so the action is still recorded, then a test hook, letting the
    // test act while a command's step is still in progress.
    struct DecidingWindow : testing::FakeWindow {
        std::function<void()> onConfirmExit;
        void ConfirmExit() override
        {
            testing::FakeWindow::ConfirmExit();
            if (onConfirmExit)
                onConfirmExit();
        }
    } decidingWindow;
    // Built directly rather than through MakeProtocol so that it drives decidingWindow; the other
    // collaborators are the fixture's.
    PageCommandProtocol protocol(pages, decidingWindow, settings, paths,
                                 {testing::kMachineId, testing::kSid, testing::kTid}, hooks);
    std::vector<bool> seen;
    // A second command arrives from inside the first one's step. The flag is read before and after
    // it, so the inner command finishing must not end the outer decision.
    decidingWindow.onConfirmExit = [&] {
        seen.push_back(protocol.IsDecidingNavigation());
        EXPECT_TRUE(Navigate(protocol, "http://h/$SYS_BTN_MIN"));
        seen.push_back(protocol.IsDecidingNavigation());
    };
    EXPECT_FALSE(protocol.IsDecidingNavigation());
    EXPECT_TRUE(Navigate(protocol, "http://h/$SYS_BTN_CLOSE"));
    EXPECT_THAT(seen, ElementsAre(true, true));
    // ConfirmExit recorded before MinimizeMain shows that the nested command ran inside the outer
    // step.
    EXPECT_THAT(decidingWindow.actions, ElementsAre("ConfirmExit", "MinimizeMain"));
    EXPECT_FALSE(protocol.IsDecidingNavigation());

    // A step that fails ends the decision all the same, so later modal steps do not wait forever.
    decidingWindow.onConfirmExit = [] { throw std::runtime_error("the exit page could not be shown"); };
    // The step's exception comes out of Navigate unchanged.
    EXPECT_THROW(Navigate(protocol, "http://h/$SYS_BTN_CLOSE"), std::runtime_error);
    EXPECT_FALSE(protocol.IsDecidingNavigation());
}

} // namespace
} // namespace telvara
