// The application object and main frame in this process: the close path, Alt+D, the tray
// menu's update check, and WM_COPYDATA and the hand-off record over the instance socket.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "app/ClientApp.h"
#include "config/Settings.h"
#include "platform/files/ExecutablePath.h"
#include "tests/app/InProcessClient.h"
#include "tests/app/PageCalls.h"
#include "tests/diag/TraceRecorder.h"
#include "tests/support/ChoosingPresenter.h"

namespace telvara::testing {
namespace {

// A hot-key service that grabs nothing: it keeps each registration and release in order and
// reports success every time, so a test can check what the frame asked for.
class RecordingHotKeys : public HotKeyService {
public:
    struct Binding {
        HWND owner;
        int id;
        UINT modifiers;
        UINT key;
    };
    // Every Register call, oldest first.
    std::vector<Binding> registered;
    // The ids passed to Unregister, oldest first; the owner window is not kept.
    std::vector<int> unregistered;
    bool Register(HWND owner, int id, UINT modifiers, UINT key) override
    {
        registered.push_back({owner, id, modifiers, key});
        return true;
    }
    bool Unregister(HWND, int id) override
    {
        unregistered.push_back(id);
        return true;
    }
};

// Runs the client in this process with the fixture's exit and message-box hooks in place.
class ClientAppTest : public InProcessClientTest {
protected:
    // The executable's file name without its extension; the tests expect it as the fourth updater
    // argument.
    static std::string ProgramName() { return fs::path(ExecutablePath()).stem().string(); }
};

// Start-up leaves the frame hidden with its tray icon, one Alt+D binding and one updater; closing
// through the message loop must undo the first three and save the changed theme.
TEST_F(ClientAppTest, ClosingTheFrameRemovesTheTrayIconReleasesAltDEndsTheUpdaterAndWritesTheTheme)
{
    RecordingHotKeys hotKeys;
    SetHotKeyService(&hotKeys);
    CClientApp app(m_install.FolderText());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->Tray().IsRemoved());
    ASSERT_EQ(hotKeys.registered.size(), 1u);
    EXPECT_EQ(hotKeys.registered[0].owner, frame->GetSafeHwnd());
    EXPECT_EQ(hotKeys.registered[0].modifiers, MOD_ALT);
    // 0x44 is the virtual-key code of D.
    EXPECT_EQ(hotKeys.registered[0].key, 0x44u);
    // The updater logs its run itself, so this polls the log rather than pumping the loop.
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 1; }, 15s));
    const auto updater = static_cast<pid_t>(m_install.UpdaterRuns()[0].pid);
    ASSERT_TRUE(ProcessAlive(updater)) << "the start-up check's updater runs until the client closes";

    // Changed only in memory, so the later reload proves that closing wrote it.
    app.State().settings.defaultSkin = "green\\";
    frame->PostMessage(WM_CLOSE);
    // Run pumps until the posted WM_CLOSE ends the loop; it returns 0 without going through the
    // exit hook.
    EXPECT_EQ(app.Run(), 0);

    EXPECT_TRUE(frame->Tray().IsRemoved());
    // The one binding, released under the same id 0.
    EXPECT_EQ(hotKeys.unregistered, std::vector<int>{0});
    EXPECT_FALSE(ProcessAlive(updater));
    EXPECT_EQ(LoadSettings(DataPaths::ForFolder(m_install.FolderText())).defaultSkin, "green\\");
    EXPECT_TRUE(m_exitCodes.empty()) << "closing returns through the message loop";
}

// Without host.dat start-up fails before the settings are read, so the exit path must not
// overwrite setting.ini with defaults.
TEST_F(ClientAppTest, StartUpEndingBeforeTheSettingsLoadLeavesTheStoredThemeAlone)
{
    const std::string stored = LoadSettings(DataPaths::ForFolder(m_install.FolderText())).defaultSkin;
    ASSERT_FALSE(stored.empty());
    fs::remove(m_install.Folder() / "host.dat");
    CClientApp app(m_install.FolderText());
    // The exit hook keeps the test alive and records the code 1 the client asked for.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(m_exitCodes, std::vector<int>{1});
    ASSERT_EQ(m_boxes.size(), 1u) << "the user is told why nothing starts";
    EXPECT_NE(m_boxes[0].text.find("host.dat is missing"), std::string::npos) << m_boxes[0].text;
    EXPECT_NE(m_boxes[0].text.find("telvara-ctl host show"), std::string::npos);
    EXPECT_EQ(m_boxes[0].flags, static_cast<UINT>(MB_OK | MB_ICONERROR));
    EXPECT_EQ(app.MainFrame(), nullptr) << "no window is made";
    // Called by hand because InitInstance failed and no Run follows.
    app.ExitInstance();
    EXPECT_EQ(LoadSettings(DataPaths::ForFolder(m_install.FolderText())).defaultSkin, stored);
}

TEST_F(ClientAppTest, AltDReachesOnHotKeyAlsoWithCapsLockOn)
{
    if (!HaveCommand("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    TraceRecorder trace;
    // OnHotKey writes its trace line once per press of the key.
    const auto presses = [&] { return std::count(trace.lines.begin(), trace.lines.end(), kHotKeyTrace); };
    CClientApp app(m_install.FolderText());
    ASSERT_TRUE(app.InitInstance());

    ASSERT_EQ(Xdotool("key alt+d"), 0);
    EXPECT_TRUE(RunUntil([&] { return presses() == 1; }, 15s));
    ASSERT_EQ(Xdotool("key Caps_Lock"), 0);
    ASSERT_EQ(Xdotool("key alt+d"), 0);
    EXPECT_TRUE(RunUntil([&] { return presses() == 2; }, 15s)) << "Caps Lock must not hide the key";
    // Turns Caps Lock back off so the plain D below is pressed without it.
    Xdotool("key Caps_Lock");
    ASSERT_EQ(Xdotool("key d"), 0);
    // A predicate that is never true just pumps the loop for 300 ms, giving a wrongly handled D
    // time to arrive.
    RunUntil([] { return false; }, 300ms);
    EXPECT_EQ(presses(), 2) << "D alone is not the hot key";
}

// A second check must end the first updater before starting its own, and the exit item must end
// that one too.
TEST_F(ClientAppTest, TwoUpdateChecksLeaveOneUpdaterWithTheTrayMenusArguments)
{
    ChoosingPresenter presenter;
    SetPopupMenuPresenter(&presenter);
    CClientApp app(m_install.FolderText());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(WaitFor([&] { return m_install.UpdaterRuns().size() == 1; }, 15s));
    const auto first = static_cast<pid_t>(m_install.UpdaterRuns()[0].pid);

    // A right-button-up on the icon shows menu 14; choosing "检查更新" checks again.
    presenter.choice = ID_CHECK_FOR_UPDATE;
    // The presenter answers the menu with its preset choice instead of showing it.
    frame->PostMessage(WM_TRAY_CALLBACK, ID_TRAY_MENU, WM_RBUTTONUP);
    ASSERT_TRUE(RunUntil([&] { return m_install.UpdaterRuns().size() == 2; }, 15s));
    ASSERT_EQ(presenter.requests.size(), 1u);
    EXPECT_EQ(presenter.requests[0].defaultPosition, std::optional<std::size_t>(0));
    EXPECT_EQ(presenter.requests[0].items[0].text, "显示主窗口");

    const auto runs = m_install.UpdaterRuns();
    const std::string name = ProgramName();
    // The start-up check ends its arguments with "true"; the menu's check replaces it with three
    // "false" arguments.
    EXPECT_EQ(runs[0].arguments, (std::vector<std::string>{"vlxn", "1.2.0", "normal", name, "true"}));
    EXPECT_EQ(runs[1].arguments,
              (std::vector<std::string>{"vlxn", "1.2.0", "normal", name, "false", "false", "false"}));
    EXPECT_FALSE(ProcessAlive(first)) << "the first updater ends before the second starts";
    const auto second = static_cast<pid_t>(runs[1].pid);
    EXPECT_TRUE(ProcessAlive(second));

    // The tray menu's "退出" ends the held updater and asks for exit code 0.
    presenter.choice = ID_APP_EXIT;
    frame->PostMessage(WM_TRAY_CALLBACK, ID_TRAY_MENU, WM_RBUTTONUP);
    ASSERT_TRUE(RunUntil([&] { return !m_exitCodes.empty(); }, 15s));
    EXPECT_EQ(m_exitCodes, std::vector<int>{0});
    EXPECT_FALSE(ProcessAlive(second));
    EXPECT_TRUE(frame->Tray().IsRemoved());
}

// The callback's id does not decide whether the hidden frame shows, as the two posts with
// different ids check.
TEST_F(ClientAppTest, DoubleClickOnTheTrayIconShowsTheHiddenMainWindow)
{
    CClientApp app(m_install.FolderText());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_FALSE(frame->IsWindowVisible());
    frame->PostMessage(WM_TRAY_CALLBACK, ID_TRAY_MENU + 1, WM_LBUTTONDBLCLK);
    // Pumps 200 ms with no stop condition so the posted callback is handled.
    RunUntil([] { return false; }, 200ms);
    // The frame shows itself on any double-click callback; only the posted command needs the id.
    EXPECT_TRUE(frame->IsWindowVisible());
    frame->ShowWindow(SW_HIDE);
    frame->PostMessage(WM_TRAY_CALLBACK, ID_TRAY_MENU, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(RunUntil([&] { return frame->IsWindowVisible(); }, 10s));
}

// Both message kinds travel over the socket of the running instance found for this installation's
// folder and arrive through this thread's loop.
TEST_F(ClientAppTest, CopyDataAndHandoffArriveOverTheInstanceSocket)
{
    CClientApp app(m_install.FolderText());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    const auto paths = InstancePathsFor("Telvara", m_install.FolderText());
    ASSERT_TRUE(paths.has_value());

    // One byte then three-byte characters: byte 1023 falls inside a character.
    std::string text = "a";
    while (text.size() < 5000)
        text += "数";
    // Starts at -1 so a send that never returned cannot pass as Delivered.
    std::atomic<int> sent{-1};
    // Each send runs on its own thread while this one pumps the loop that receives it; the join
    // only follows once the effect is seen.
    std::thread sender([&] {
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        sent = static_cast<int>(SendToRunningInstance(*paths, InstanceMessageKind::CopyData, bytes));
    });
    ASSERT_TRUE(RunUntil([&] { return !m_boxes.empty(); }, 15s));
    sender.join();
    EXPECT_EQ(sent, static_cast<int>(SendResult::Delivered));
    const MessageBoxRequest& box = m_boxes[0];
    EXPECT_EQ(box.caption, "Test");
    EXPECT_EQ(box.flags, MB_OK);
    // The text is 1 + 3k bytes long for k characters; 1021 is k = 340, and the next boundary,
    // 1024, lies past byte 1023, so the shown text ends on a whole character.
    EXPECT_EQ(box.text.size(), 1021u);
    EXPECT_EQ(box.text, text.substr(0, 1021));
    EXPECT_TRUE(g_utf8_validate(box.text.data(), static_cast<gssize>(box.text.size()), nullptr));

    // A record of kind 2 is for the main page's inner frame, which records the call it receives.
    BrowserEventSink* mainPage = frame->AppWnd().Browsers().mainPageSink;
    // The hand-off can only be checked once the inner frame defines the function it will call.
    ASSERT_TRUE(RunUntil(
        [&] { return Evaluate(mainPage, "typeof window.frames['divIframe'].DoThirdLogin_MF") == "function"; }, 20s))
        << "the main page's inner frame never loaded";
    // Kind 2 and the account name; the record is sent as built.
    auto record = BuildHandoffRecord(2, "external-account");
    ASSERT_TRUE(record.has_value());
    std::thread handoff(
        [&] { sent = static_cast<int>(SendToRunningInstance(*paths, InstanceMessageKind::Handoff, *record)); });
    // PageCalls reads the inner frame's recorded calls, so this expects exactly one call with the
    // single argument "external-account".
    EXPECT_TRUE(
        RunUntil([&] { return PageCalls(mainPage, "DoThirdLogin_MF", true) == R"([["external-account"]])"; }, 15s))
        << PageCalls(mainPage, "DoThirdLogin_MF", true);
    handoff.join();
    EXPECT_EQ(sent, static_cast<int>(SendResult::Delivered));

    // A WM_COPYDATA without its structure shows nothing.
    EXPECT_EQ(frame->SendMessage(WM_COPYDATA, 0, 0), 0);
    EXPECT_EQ(m_boxes.size(), 1u);
}

// Builds desktop notices from download outcomes directly, without the client or display.
TEST(DownloadNotice, SaysWhereTheFileWentOrThatItFailed)
{
    DownloadOutcome saved;
    saved.result = DownloadOutcome::Result::Saved;
    saved.name = "report (1).csv";
    saved.folder = "/home/user/下载";
    const DesktopNotice shown = NoticeForDownload(saved);
    EXPECT_EQ(shown.summary, "下载完成");
    EXPECT_EQ(shown.body, "“report (1).csv”已保存到 /home/user/下载");
    EXPECT_EQ(shown.actionLabel, "打开文件夹");
    // The folder's non-ASCII name appears percent-encoded as its UTF-8 bytes in the file URI.
    EXPECT_EQ(shown.openUri, "file:///home/user/%E4%B8%8B%E8%BD%BD");
    EXPECT_FALSE(shown.isError);

    // Result is left at its default; the expectations below show it yields an error notice with
    // the reason and no folder to open.
    DownloadOutcome failed;
    failed.name = "report.csv";
    failed.folder = "/home/user";
    failed.reason = "Connection terminated unexpectedly";
    const DesktopNotice failure = NoticeForDownload(failed);
    EXPECT_EQ(failure.summary, "下载失败");
    EXPECT_EQ(failure.body, "“report.csv”未能下载：Connection terminated unexpectedly");
    EXPECT_TRUE(failure.openUri.empty());
    EXPECT_TRUE(failure.isError);
}

} // namespace
} // namespace telvara::testing
