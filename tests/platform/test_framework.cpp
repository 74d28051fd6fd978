// Window framework under a real GTK main loop: message maps, posting, timers, modal dialogs,
// the input filter, the application loop, message boxes and pop-up menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/framework/CDialog.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/InputRouter.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/PopupMenu.h"
#include "tests/support/ChoosingPresenter.h"
#include "tests/support/Display.h"
#include "tests/support/MainLoop.h"

namespace telvara {
namespace {

using testing::ChoosingPresenter;
using testing::RunFor;
using testing::RunUntil;

// Message numbers above WM_USER, so they cannot collide with messages the framework itself sends
// the window.
constexpr UINT kMessageA = WM_USER + 1;
constexpr UINT kMessageB = WM_USER + 2;
constexpr UINT kMessageC = WM_USER + 3;
// Command ids travel as the wParam of WM_COMMAND; X is mapped by the base frame only, Y by the
// derived frame only.
constexpr UINT kCommandX = 5001;
constexpr UINT kCommandY = 5002;

// A frame that records what reached it.
class RecordingFrame : public CFrameWnd {
public:
    // Handler names in call order, so a test can tell which map row ran.
    std::vector<std::string> log;
    // The wParam of each kMessageC in order of arrival, for checking posting order.
    std::vector<WPARAM> posted;

    // The distinct return values (1, 2, and 20 in DerivedFrame) let a test tell from SendMessage's
    // result which handler answered.
    LRESULT OnA(WPARAM, LPARAM)
    {
        log.push_back("base:A");
        return 1;
    }
    LRESULT OnB(WPARAM, LPARAM)
    {
        log.push_back("base:B");
        return 2;
    }
    LRESULT OnPosted(WPARAM w, LPARAM)
    {
        posted.push_back(w);
        return 0;
    }
    void OnX() { log.push_back("base:X"); }

    DECLARE_MESSAGE_MAP()
};

// The rows bind message numbers and command ids to members; lookup searches this table before the
// table of the base named in BEGIN_MESSAGE_MAP.
BEGIN_MESSAGE_MAP(RecordingFrame, CFrameWnd)
    ON_MESSAGE(kMessageA, OnA)
    ON_MESSAGE(kMessageB, OnB)
    ON_MESSAGE(kMessageC, OnPosted)
    ON_COMMAND(kCommandX, OnX)
END_MESSAGE_MAP()

class DerivedFrame : public RecordingFrame {
public:
    LRESULT OnDerivedB(WPARAM, LPARAM)
    {
        log.push_back("derived:B");
        return 20;
    }
    void OnY() { log.push_back("derived:Y"); }

    DECLARE_MESSAGE_MAP()
};

// Maps kMessageB again, which wins over the base row, and adds command Y; anything it does not map
// falls through to RecordingFrame's table.
BEGIN_MESSAGE_MAP(DerivedFrame, RecordingFrame)
    ON_MESSAGE(kMessageB, OnDerivedB)
    ON_COMMAND(kCommandY, OnY)
END_MESSAGE_MAP()

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override { TELVARA_REQUIRE_DISPLAY(); }
};

TEST_F(FrameworkTest, MessageMapLooksUpFromDerivedToBase)
{
    DerivedFrame frame;
    ASSERT_TRUE(frame.LoadFrame("map"));
    struct Case {
        UINT message;
        WPARAM wParam;
        LRESULT result;
        const char* handler;
    };
    const Case cases[] = {
        {kMessageA, 0, 1, "base:A"},          // only the base maps it
        {kMessageB, 0, 20, "derived:B"},      // the derived row overrides the base row
        {WM_COMMAND, kCommandX, 0, "base:X"}, // commands walk the chain too
        {WM_COMMAND, kCommandY, 0, "derived:Y"},
    };
    for (const Case& c : cases) {
        frame.log.clear();
        // SendMessage dispatches at once, so the log is filled by the time it returns.
        EXPECT_EQ(frame.SendMessage(c.message, c.wParam, 0), c.result) << c.handler;
        ASSERT_EQ(frame.log.size(), 1u) << c.handler;
        EXPECT_EQ(frame.log[0], c.handler);
    }
    frame.log.clear();
    // Command 4242 is mapped nowhere, so OnCmdMsg reports false; an unmapped message sends back 0,
    // and neither runs a handler.
    EXPECT_FALSE(frame.OnCmdMsg(4242));
    EXPECT_EQ(frame.SendMessage(WM_USER + 99, 0, 0), 0);
    EXPECT_TRUE(frame.log.empty());
}

TEST_F(FrameworkTest, PostedMessagesArriveInOrderAfterTheCurrentHandler)
{
    RecordingFrame frame;
    ASSERT_TRUE(frame.LoadFrame("post"));
    // Five messages with wParam 1 to 5 are queued on the main loop, not dispatched during the
    // call.
    for (WPARAM i = 1; i <= 5; ++i) {
        ASSERT_TRUE(frame.PostMessage(kMessageC, i, 0));
    }
    EXPECT_TRUE(frame.posted.empty()) << "posting must not dispatch at once";
    // RunUntil runs the main loop until the predicate holds and returns false if it never does.
    ASSERT_TRUE(RunUntil([&] { return frame.posted.size() == 5; }));
    EXPECT_EQ(frame.posted, (std::vector<WPARAM>{1, 2, 3, 4, 5}));
}

TEST_F(FrameworkTest, MessagesForADestroyedWindowAreDropped)
{
    auto frame = std::make_unique<RecordingFrame>();
    ASSERT_TRUE(frame->LoadFrame("gone"));
    // The handle is kept so the test can still address the window once the object is gone.
    const HWND hwnd = frame->GetSafeHwnd();
    ASSERT_TRUE(PostMessage(hwnd, kMessageC, 7, 0));
    // A 5 ms timer is still set when the object is destroyed, so it falls due against a dead
    // handle.
    frame->SetTimer(3, 5);
    // Destroying the object destroys its window; afterwards the handle maps to no CWnd, posts are
    // refused and sends return 0.
    frame.reset();
    EXPECT_EQ(CWnd::FromHandle(hwnd), nullptr);
    EXPECT_FALSE(PostMessage(hwnd, kMessageC, 8, 0));
    EXPECT_EQ(SendMessage(hwnd, kMessageA, 0, 0), 0);
    // The message posted before destruction and the timer are both still due, and running the loop
    // lets them fire against the gone handle.
    RunFor(std::chrono::milliseconds(50)); // the queued message and the timer must not crash
}

// Tasks share the queue of posted messages: they keep the order of posting with each other and
// with messages, and a task posted by a task waits for what was queued before it.
TEST_F(FrameworkTest, PostedTasksRunInOrderAmongPostedMessages)
{
    RecordingFrame frame;
    ASSERT_TRUE(frame.LoadFrame("tasks"));
    std::vector<std::string> ran;
    // Each call makes a task that appends step; step is copied into the task, while ran is taken
    // by reference and outlives every task run here.
    const auto record = [&](const std::string& step) { return [&ran, step] { ran.push_back(step); }; };
    ASSERT_TRUE(frame.PostTask(record("task 1")));
    ASSERT_TRUE(frame.PostTask([&] {
        ran.push_back("task 2");
        // Posted while task 2 runs, so it queues behind the message and task 3, which were posted
        // earlier.
        EXPECT_TRUE(frame.PostTask(record("task posted by task 2")));
    }));
    ASSERT_TRUE(frame.PostMessage(kMessageC, 9, 0));
    // Reads the count of dispatched messages when it runs; "1" shows that the message posted just
    // before it has already been handled.
    ASSERT_TRUE(frame.PostTask([&] { ran.push_back("task 3 after message " + std::to_string(frame.posted.size())); }));
    EXPECT_TRUE(ran.empty()) << "posting must not run at once";
    ASSERT_TRUE(RunUntil([&] { return ran.size() == 4; }));
    EXPECT_EQ(ran, (std::vector<std::string>{"task 1", "task 2", "task 3 after message 1", "task posted by task 2"}));
    EXPECT_EQ(frame.posted, (std::vector<WPARAM>{9}));
}

TEST_F(FrameworkTest, TasksForADestroyedWindowNeverRun)
{
    auto frame = std::make_unique<RecordingFrame>();
    ASSERT_TRUE(frame->LoadFrame("gone"));
    RecordingFrame other;
    ASSERT_TRUE(other.LoadFrame("stays"));
    const HWND hwnd = frame->GetSafeHwnd();
    bool ranForGone = false;
    bool ranForOther = false;
    // Work for the window that will go is posted both through the object and through its handle.
    ASSERT_TRUE(frame->PostTask([&] { ranForGone = true; }));
    ASSERT_TRUE(PostTask(hwnd, [&] { ranForGone = true; }));
    ASSERT_TRUE(other.PostTask([&] { ranForOther = true; }));
    frame.reset();
    // After reset the handle is dead, so PostTask by handle refuses and returns false.
    EXPECT_FALSE(PostTask(hwnd, [&] { ranForGone = true; })) << "a gone window takes no work";
    // The other window's task running shows the queue was worked through; the extra 50 ms gives
    // any task left for the gone window time to run.
    ASSERT_TRUE(RunUntil([&] { return ranForOther; }));
    RunFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(ranForGone);
}

class TimerFrame : public CFrameWnd {
public:
    std::vector<WPARAM> ticks;
    // Number of ticks after which the handler kills its own timer.
    int killAfter = 3;
    LRESULT OnTimer(WPARAM id, LPARAM)
    {
        ticks.push_back(id);
        if (static_cast<int>(ticks.size()) == killAfter) {
            // Killed from inside its own tick, so later ticks must not arrive; the test waits 100
            // ms more to check.
            KillTimer(id);
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TimerFrame, CFrameWnd)
    ON_MESSAGE(WM_TIMER, OnTimer)
END_MESSAGE_MAP()

TEST_F(FrameworkTest, TimerDeliversWmTimerUntilKilled)
{
    TimerFrame frame;
    ASSERT_TRUE(frame.LoadFrame("timer"));
    // Timer id 1, due every 10 ms.
    frame.SetTimer(1, 10);
    ASSERT_TRUE(RunUntil([&] { return frame.ticks.size() >= 3; }));
    EXPECT_FALSE(frame.HasTimer(1));
    RunFor(std::chrono::milliseconds(100));
    // Each tick carries the timer id as its wParam.
    EXPECT_EQ(frame.ticks, (std::vector<WPARAM>{1, 1, 1}));
    EXPECT_FALSE(frame.KillTimer(1)) << "a killed timer is gone";
}

TEST_F(FrameworkTest, SettingATimerAgainRestartsIt)
{
    TimerFrame frame;
    // Killing after the first tick means exactly one tick is expected.
    frame.killAfter = 1;
    ASSERT_TRUE(frame.LoadFrame("restart"));
    // Set at t=0 and due at 150 ms; reset at t=100 it becomes due at 250 ms, so the check at t=200
    // must find no tick.
    frame.SetTimer(0, 150);
    RunFor(std::chrono::milliseconds(100));
    frame.SetTimer(0, 150); // restarts: the first deadline passes without a tick
    RunFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(frame.ticks.empty());
    ASSERT_TRUE(RunUntil([&] { return !frame.ticks.empty(); }));
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(frame.ticks, (std::vector<WPARAM>{0}));
}

class EndingDialog : public CDialog {
public:
    // The value passed to EndDialog, which DoModal then returns.
    int endWith = 42;
    // When true, the dialog ends in OnInitDialog, before any loop runs.
    bool endInInit = false;
    // Delay of timer 9, which ends the dialog when it did not end during init.
    unsigned timerMs = 20;
    std::vector<WPARAM> seen;
    bool OnInitDialog() override
    {
        if (endInInit) {
            EndDialog(endWith);
        } else {
            // Timer 9 ends the dialog from inside the nested loop that DoModal runs.
            SetTimer(9, timerMs);
        }
        return true;
    }
    LRESULT OnTimer(WPARAM, LPARAM)
    {
        KillTimer(9);
        EndDialog(endWith);
        return 0;
    }
    LRESULT OnPosted(WPARAM w, LPARAM)
    {
        seen.push_back(w);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EndingDialog, CDialog)
    ON_MESSAGE(WM_TIMER, OnTimer)
    ON_MESSAGE(kMessageC, OnPosted)
END_MESSAGE_MAP()

TEST_F(FrameworkTest, DoModalReturnsTheEndDialogResultFromANestedLoop)
{
    // DoModal blocks in a loop of its own, so a dialog that never ended would hang the test
    // without the watchdog.
    testing::Watchdog watchdog(10);
    RecordingFrame owner;
    ASSERT_TRUE(owner.LoadFrame("owner"));
    EndingDialog dialog;
    dialog.endWith = -1;
    // A message posted before the dialog runs is delivered inside its nested loop.
    owner.PostMessage(kMessageC, 77, 0);
    // The owner's message is dispatched by the dialog's nested loop, before timer 9 ends the
    // dialog with -1.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(owner.posted, (std::vector<WPARAM>{77}));
    // DoModal destroys its window on return, which is what lets the same object run a second time
    // below.
    EXPECT_EQ(dialog.GetWidget(), nullptr) << "the modal window is destroyed afterwards";
    dialog.endWith = IDOK;
    EXPECT_EQ(dialog.DoModal(), IDOK) << "a dialog runs again after it ended";
}

TEST_F(FrameworkTest, EndDialogDuringInitReturnsWithoutALoop)
{
    testing::Watchdog watchdog(10);
    EndingDialog dialog;
    dialog.endInInit = true;
    dialog.endWith = 3;
    // EndDialog inside OnInitDialog makes DoModal return 3 without running a loop, so no timer is
    // ever set.
    EXPECT_EQ(dialog.DoModal(), 3);
}

TEST_F(FrameworkTest, ClosingAModalDialogGivesCancel)
{
    testing::Watchdog watchdog(10);
    class ClosingDialog : public CDialog {
    public:
        bool OnInitDialog() override
        {
            // Posted rather than sent, so WM_CLOSE is handled once the modal loop is running;
            // closing a modal dialog ends it with IDCANCEL.
            PostMessage(WM_CLOSE);
            return true;
        }
    } dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// ---- input filter ----

class FilterWindow : public CWnd {
public:
    // Each filter window adds its name to trail for every left-button press it sees and keeps the
    // message; consume decides whether the walk stops at it.
    std::string name;
    std::vector<std::string>* trail = nullptr;
    bool consume = false;
    Message last;
    bool PreTranslateMessage(Message& message) override
    {
        if (message.message == WM_LBUTTONDOWN) {
            trail->push_back(name);
            last = message;
            // Returning true takes the message, and no window further out or the widget itself
            // sees it.
            return consume;
        }
        return false;
    }
};

class FilterFrame : public CFrameWnd {
public:
    std::vector<std::string>* trail = nullptr;
    bool PreTranslateMessage(Message& message) override
    {
        if (message.message == WM_LBUTTONDOWN) {
            trail->push_back("frame");
        }
        // The frame never takes the message, so it is the last stop of the walk.
        return false;
    }
};

// Puts a button event for widget's window at (x, y) into the event queue, as the X server would.
void PutButtonEvent(GtkWidget* widget, GdkEventType type, guint button, double x, double y)
{
    GdkEvent* event = gdk_event_new(type);
    GdkWindow* window = gtk_widget_get_window(widget);
    // The event holds its own reference to the window, which gdk_event_free drops again.
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.button = button;
    // A release of button 3 carries the button 3 mask in its state, as a real release reports the
    // button held just before it.
    event->button.state = type == GDK_BUTTON_RELEASE && button == 3 ? GDK_BUTTON3_MASK : GdkModifierType(0);
    event->button.x = x;
    event->button.y = y;
    int ox = 0;
    int oy = 0;
    // Root coordinates are the window's origin on screen plus the window-relative position.
    gdk_window_get_origin(window, &ox, &oy);
    event->button.x_root = ox + x;
    event->button.y_root = oy + y;
    event->button.time = GDK_CURRENT_TIME;
    // The default seat's pointer becomes the event's device, as events from the X server carry
    // one.
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    // gdk_event_put queues a copy, so the local event is freed straight after.
    gdk_event_put(event);
    gdk_event_free(event);
}

void PutButtonPress(GtkWidget* widget, double x, double y)
{
    PutButtonEvent(widget, GDK_BUTTON_PRESS, 1, x, y);
}

TEST_F(FrameworkTest, PreTranslateMessageSeesAButtonPressFirstAndCanConsumeIt)
{
    std::vector<std::string> trail;
    FilterFrame frame;
    frame.trail = &trail;
    ASSERT_TRUE(frame.LoadFrame("filter", WS_OVERLAPPEDWINDOW));
    frame.SetWindowPos(ZOrder::Unchanged, 50, 50, 300, 200, SWP_NOZORDER);
    FilterWindow outer;
    outer.name = "outer";
    outer.trail = &trail;
    // The outer child fills the frame's 300x200 client area.
    ASSERT_TRUE(outer.Create(&frame, 10, RECT{0, 0, 300, 200}));
    // The innermost window is a foreign widget with a window of its own, like a web view.
    GtkWidget* box = gtk_event_box_new();
    int widgetPresses = 0;
    g_signal_connect(box, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                         ++*static_cast<int*>(count);
                         return TRUE;
                     }),
                     &widgetPresses);
    FilterWindow inner;
    inner.name = "inner";
    inner.trail = &trail;
    // The inner window sits at (20,30)-(220,130) inside outer, with the event box as its widget;
    // WS_VISIBLE makes it map together with the frame.
    ASSERT_TRUE(inner.Create(&outer, 109, RECT{20, 30, 220, 130}, WS_CHILD | WS_VISIBLE, box));
    frame.ShowWindow(SW_SHOW);
    // A press can only be delivered once the box has a mapped window of its own.
    ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(box); }));
    RunFor(std::chrono::milliseconds(50));

    PutButtonPress(box, 15, 25);
    ASSERT_TRUE(RunUntil([&] { return widgetPresses == 1; }));
    // The filters are asked from the innermost window outward to the frame, and only then does the
    // widget's own handler run.
    EXPECT_EQ(trail, (std::vector<std::string>{"inner", "outer", "frame"}));
    EXPECT_EQ(inner.last.hwnd, inner.GetSafeHwnd());
    // The press at (15,25) in the box's window comes back unchanged, because the inner window's
    // client area is the box.
    EXPECT_EQ(GET_X_LPARAM(inner.last.lParam), 15) << "coordinates are client-relative to the target";
    EXPECT_EQ(GET_Y_LPARAM(inner.last.lParam), 25);
    EXPECT_TRUE((inner.last.wParam & MK_LBUTTON) != 0);

    trail.clear();
    // Now the outer window takes the press, so the frame's filter is never asked and the box's
    // handler never runs.
    outer.consume = true;
    PutButtonPress(box, 5, 5);
    ASSERT_TRUE(RunUntil([&] { return trail.size() == 2; }));
    RunFor(std::chrono::milliseconds(50));
    EXPECT_EQ(trail, (std::vector<std::string>{"inner", "outer"})) << "a consumed message stops the walk";
    EXPECT_EQ(widgetPresses, 1) << "a consumed message never reaches the widget";
}

// ---- context menus ----

// A frame that records the context-menu requests that reach it.
class MenuFrame : public CFrameWnd {
public:
    // from is the clicked window, taken from the wParam; at is the screen point, taken from the
    // lParam.
    struct Request {
        HWND from;
        POINT at;
    };
    std::vector<Request> requests;
    LRESULT OnContextMenu(WPARAM from, LPARAM at)
    {
        // The HWND is rebuilt from the low 32 bits of the wParam.
        requests.push_back(Request{HWND{static_cast<std::uint32_t>(from)}, POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)}});
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuFrame, CFrameWnd)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
END_MESSAGE_MAP()

// A child window that answers right-button releases itself.
class RightClickWindow : public CWnd {
public:
    int releases = 0;
    LRESULT OnRightButtonUp(WPARAM, LPARAM)
    {
        ++releases;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RightClickWindow, CWnd)
    ON_MESSAGE(WM_RBUTTONUP, OnRightButtonUp)
END_MESSAGE_MAP()

// A child window whose filter takes every right-button release.
class ConsumingWindow : public CWnd {
public:
    // Takes every right-button release, so no context-menu request can follow from one.
    bool PreTranslateMessage(Message& message) override { return message.message == WM_RBUTTONUP; }
};

void PutRightRelease(GtkWidget* widget, double x, double y)
{
    PutButtonEvent(widget, GDK_BUTTON_RELEASE, 3, x, y);
}

void PutKeyPress(GtkWidget* widget, guint keyval, GdkModifierType state)
{
    // Built like the button events, with the default seat's keyboard as its device.
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
    event->key.keyval = keyval;
    event->key.state = state;
    event->key.time = GDK_CURRENT_TIME;
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gdk_event_put(event);
    gdk_event_free(event);
}

class ContextMenuTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        // When the base SetUp skipped for want of a display, creating windows would fail, so SetUp
        // returns at once.
        if (IsSkipped())
            return;
        // Layout inside the frame: a band across the top, below it side by side a window that
        // handles right releases and one that filters them away, and a foreign event box filling
        // the rest.
        ASSERT_TRUE(m_frame.LoadFrame("context", WS_OVERLAPPEDWINDOW));
        m_frame.SetWindowPos(ZOrder::Unchanged, 40, 60, 400, 300, SWP_NOZORDER);
        ASSERT_TRUE(m_band.Create(&m_frame, 10, RECT{0, 0, 400, 40}));
        ASSERT_TRUE(m_answering.Create(&m_frame, 11, RECT{0, 40, 100, 80}));
        ASSERT_TRUE(m_consuming.Create(&m_frame, 12, RECT{100, 40, 200, 80}));
        m_box = gtk_event_box_new();
        ASSERT_TRUE(m_foreign.Create(&m_frame, 109, RECT{0, 100, 400, 300}, WS_CHILD | WS_VISIBLE, m_box));
        m_frame.ShowWindow(SW_SHOW);
        // The events below need both the box and a framework child mapped before they can be
        // delivered.
        ASSERT_TRUE(
            RunUntil([&] { return gtk_widget_get_mapped(m_box) && gtk_widget_get_mapped(m_band.GetWidget()); }));
        RunFor(std::chrono::milliseconds(50));
    }

    MenuFrame m_frame;
    CWnd m_band;
    RightClickWindow m_answering;
    ConsumingWindow m_consuming;
    CWnd m_foreign;
    GtkWidget* m_box = nullptr;
};

TEST_F(ContextMenuTest, AnUnhandledRightReleaseAsksTheParentForItsMenuAtThePointer)
{
    // The band maps no WM_RBUTTONUP and has no filter, so the unhandled release becomes a
    // WM_CONTEXTMENU at its parent.
    PutRightRelease(m_band.GetWidget(), 25, 15);
    ASSERT_TRUE(RunUntil([&] { return !m_frame.requests.empty(); }));
    const POINT origin = m_band.ClientToScreen(POINT{0, 0});
    EXPECT_EQ(m_frame.requests.front().from, m_band.GetSafeHwnd()) << "the request names the clicked window";
    // The band's screen origin plus (25,15) gives the expected point: the request carries screen
    // coordinates, not client ones.
    EXPECT_EQ(m_frame.requests.front().at, (POINT{origin.x + 25, origin.y + 15}));
    RunFor(std::chrono::milliseconds(50));
    // Exactly one request per release, even after the loop has run on.
    EXPECT_EQ(m_frame.requests.size(), 1u);
}

TEST_F(ContextMenuTest, ARightReleaseThatIsHandledOrTakenByAFilterAsksForNothing)
{
    // m_answering's own map handles the release, so no menu request follows.
    PutRightRelease(m_answering.GetWidget(), 10, 10);
    ASSERT_TRUE(RunUntil([&] { return m_answering.releases == 1; }));
    // The filter leaves nothing to count, so its effect shows only as the empty request list at
    // the end.
    PutRightRelease(m_consuming.GetWidget(), 10, 10);
    // A foreign widget (a web view) answers its own clicks.
    int boxReleases = 0;
    // The handler returns TRUE, claiming the event as a web view would.
    g_signal_connect(m_box, "button-release-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer count) -> gboolean {
                         ++*static_cast<int*>(count);
                         return TRUE;
                     }),
                     &boxReleases);
    PutRightRelease(m_box, 30, 30);
    ASSERT_TRUE(RunUntil([&] { return boxReleases == 1; }));
    // Time for any late WM_CONTEXTMENU to arrive before checking that none came.
    RunFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(m_frame.requests.empty());
}

TEST_F(ContextMenuTest, ShiftF10AndTheMenuKeyAskAtTheFocusedWindowsCorner)
{
    // A widget that cannot take focus ignores grab_focus, so the key presses would not go through
    // the box.
    gtk_widget_set_can_focus(m_box, TRUE);
    gtk_widget_grab_focus(m_box);
    ASSERT_TRUE(gtk_widget_is_focus(m_box)) << "the box is the focus widget of its window";
    // Keyboard requests have no pointer position, so the expected point is the focused window's
    // top-left corner on screen.
    const POINT corner = m_foreign.ClientToScreen(POINT{0, 0});
    struct Case {
        guint keyval;
        GdkModifierType state;
        bool asks;
    };
    // Shift+F10 and the Menu key ask for a menu; plain F10 and Shift+F9 must not.
    const Case cases[] = {
        {GDK_KEY_F10, GDK_SHIFT_MASK, true},
        {GDK_KEY_Menu, GdkModifierType(0), true},
        {GDK_KEY_F10, GdkModifierType(0), false},
        {GDK_KEY_F9, GDK_SHIFT_MASK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gdk_keyval_name(c.keyval));
        m_frame.requests.clear();
        PutKeyPress(m_box, c.keyval, c.state);
        if (c.asks) {
            ASSERT_TRUE(RunUntil([&] { return !m_frame.requests.empty(); }));
            EXPECT_EQ(m_frame.requests.front().from, m_foreign.GetSafeHwnd());
            EXPECT_EQ(m_frame.requests.front().at, corner);
        } else {
            RunFor(std::chrono::milliseconds(100));
            EXPECT_TRUE(m_frame.requests.empty());
        }
    }
}

// A presenter that tries to open a second menu while its own is open.
class ReenteringPresenter : public PopupMenuPresenter {
public:
    // How many times the presenter was asked to show a menu.
    int tracks = 0;
    // Starts at 99, so a change to 0 proves that the nested call returned.
    UINT inner = 99;
    UINT Track(const PopupMenuRequest& request) override
    {
        ++tracks;
        // Calls TrackPopupMenu again while the first call is still inside Track; tracks staying at
        // 1 and the 0 result show that the nested request was refused without reaching the
        // presenter.
        inner = TrackPopupMenu(request);
        return 0;
    }
};

TEST_F(FrameworkTest, OnlyOneMenuIsTrackedAtATime)
{
    MenuFrame frame;
    ASSERT_TRUE(frame.LoadFrame("one menu"));
    ReenteringPresenter presenter;
    PopupMenuPresenter* previous = SetPopupMenuPresenter(&presenter);
    // The outer call returns what Track returned, 0.
    EXPECT_EQ(TrackPopupMenu(MenuRequestFor(*LoadMenuResource(ID_FRAME_MENU), POINT{}, frame.GetSafeHwnd())), 0u);
    EXPECT_EQ(presenter.tracks, 1) << "the request made while a menu was open showed a second menu";
    EXPECT_EQ(presenter.inner, 0u);
    // Once the menu has closed, the next request is tracked again.
    EXPECT_EQ(TrackPopupMenu(MenuRequestFor(*LoadMenuResource(ID_FRAME_MENU), POINT{}, frame.GetSafeHwnd())), 0u);
    EXPECT_EQ(presenter.tracks, 2);
    // Puts back the presenter that was there before; if the setter handed back this very
    // presenter, null is set instead, so no pointer to the local object is left behind.
    SetPopupMenuPresenter(previous == &presenter ? nullptr : previous);
}

TEST_F(FrameworkTest, InputEventsTranslateToMessages)
{
    struct Case {
        GdkEventType type;
        guint button;
        UINT expected;
    };
    const Case cases[] = {
        {GDK_BUTTON_PRESS, 1, WM_LBUTTONDOWN},    {GDK_BUTTON_RELEASE, 1, WM_LBUTTONUP},
        {GDK_2BUTTON_PRESS, 1, WM_LBUTTONDBLCLK}, {GDK_BUTTON_PRESS, 3, WM_RBUTTONDOWN},
        {GDK_BUTTON_RELEASE, 3, WM_RBUTTONUP},    {GDK_2BUTTON_PRESS, 3, WM_RBUTTONDBLCLK},
    };
    for (const Case& c : cases) {
        GdkEvent* event = gdk_event_new(c.type);
        event->button.button = c.button;
        // Root point (110,95) with the window origin (100,100) passed in gives the client point
        // (10,-5).
        event->button.x_root = 110;
        event->button.y_root = 95;
        // HWND{5} and the origin are given directly, so translation here needs no live window.
        auto message = TranslateInputEvent(event, HWND{5}, POINT{100, 100});
        gdk_event_free(event);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->message, c.expected);
        EXPECT_EQ(GET_X_LPARAM(message->lParam), 10);
        EXPECT_EQ(GET_Y_LPARAM(message->lParam), -5) << "positions left of or above the window stay signed";
        EXPECT_EQ(message->point, (POINT{110, 95}));
    }
    GdkEvent* middle = gdk_event_new(GDK_BUTTON_PRESS);
    middle->button.button = 2;
    // The middle button has no message here, so translation gives nullopt.
    EXPECT_FALSE(TranslateInputEvent(middle, HWND{5}, POINT{}).has_value());
    gdk_event_free(middle);

    // Letters map to their upper-case virtual key whatever the case of the keyval, and a dead key
    // maps to 0.
    const std::pair<guint, UINT> keys[] = {{GDK_KEY_BackSpace, VK_BACK},
                                           {GDK_KEY_F5, VK_F5},
                                           {GDK_KEY_Left, VK_LEFT},
                                           {GDK_KEY_Right, VK_RIGHT},
                                           {GDK_KEY_d, 'D'},
                                           {GDK_KEY_D, 'D'},
                                           {GDK_KEY_7, '7'},
                                           {GDK_KEY_Menu, VK_APPS},
                                           {GDK_KEY_F10, VK_F10},
                                           {GDK_KEY_dead_acute, 0}};
    for (auto [keyval, vk] : keys) {
        EXPECT_EQ(VirtualKeyFromKeyval(keyval), vk) << keyval;
    }
}

// ---- application loop ----

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp("TestApp") {}
    bool initResult = true;
    int exitCalls = 0;
    std::function<void()> onInit;
    bool InitInstance() override
    {
        if (onInit)
            onInit();
        return initResult;
    }
    // Adds 100 to the base result, so RunApplication's return shows both that this override ran
    // and what the base gave.
    int ExitInstance() override
    {
        ++exitCalls;
        return CWinApp::ExitInstance() + 100;
    }
};

TEST_F(FrameworkTest, ClosingTheMainWindowEndsRunAndCallsExitInstance)
{
    testing::Watchdog watchdog(10);
    TestApp app;
    RecordingFrame frame;
    // onInit runs inside InitInstance, before the application loop starts; the WM_CLOSE it posts
    // is handled once that loop runs.
    app.onInit = [&] {
        ASSERT_TRUE(frame.LoadFrame("main"));
        app.m_pMainWnd = &frame;
        frame.PostMessage(WM_CLOSE);
    };
    // 100 means the base ExitInstance gave 0 when the main window was closed.
    EXPECT_EQ(app.RunApplication(), 100);
    EXPECT_EQ(app.exitCalls, 1);
    EXPECT_EQ(frame.GetWidget(), nullptr);
    // Closing the main window destroys the frame's widget and clears m_pMainWnd.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST_F(FrameworkTest, FailedInitInstanceRunsOnlyExitInstance)
{
    TestApp app;
    app.initResult = false;
    // InitInstance returning false skips the loop, yet ExitInstance still runs once and its 100 is
    // returned.
    EXPECT_EQ(app.RunApplication(), 100);
    EXPECT_EQ(app.exitCalls, 1);
}

TEST_F(FrameworkTest, PostQuitMessageInsideAModalDialogEndsBothLoops)
{
    testing::Watchdog watchdog(10);
    TestApp app;
    RecordingFrame frame;
    EndingDialog dialog;
    INT_PTR dialogResult = 0;
    app.onInit = [&] {
        ASSERT_TRUE(frame.LoadFrame("main"));
        app.m_pMainWnd = &frame;
        // DoModal blocks inside InitInstance below, so this idle callback first runs inside the
        // dialog's nested loop.
        g_idle_add(
            +[](gpointer p) -> gboolean {
                auto* a = static_cast<TestApp*>(p);
                // Quitting with 5 ends the dialog's loop with IDCANCEL and then the application
                // loop; 105 is the override's 100 added to this 5.
                a->PostQuitMessage(5);
                return G_SOURCE_REMOVE;
            },
            &app);
        dialog.endWith = 1;
        dialog.endInInit = false;
        // The dialog's timer would end it after 5 s; the quit comes first on the idle turn, however
        // long the toolkit's own work of showing the dialog (its accessibility events on the
        // session bus included) holds that turn back.
        dialog.timerMs = 5000;
        // Returns only once the quit has reached the nested loop, long before timer 9 is due.
        dialogResult = dialog.DoModal();
    };
    EXPECT_EQ(app.RunApplication(), 105);
    EXPECT_EQ(dialogResult, IDCANCEL);
}

// ---- message boxes ----

TEST_F(FrameworkTest, MessageBoxResponderAnswersWithTheRequest)
{
    RecordingFrame owner;
    ASSERT_TRUE(owner.LoadFrame("owner"));
    std::vector<MessageBoxRequest> seen;
    // The responder stands in for the real box and answers IDYES; the previous responder is
    // returned so it can be put back.
    auto previous = SetMessageBoxResponder([&](const MessageBoxRequest& r) {
        seen.push_back(r);
        return IDYES;
    });
    EXPECT_EQ(MessageBox(&owner, "真的想退出吗?", "提示信息", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Put back before the assertions, so a failing ASSERT cannot leave the test responder
    // installed.
    SetMessageBoxResponder(std::move(previous));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].owner, owner.GetSafeHwnd());
    EXPECT_EQ(seen[0].text, "真的想退出吗?");
    EXPECT_EQ(seen[0].caption, "提示信息");
    EXPECT_EQ(seen[0].flags, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(FrameworkTest, RealMessageBoxReturnsTheClickedButton)
{
    testing::Watchdog watchdog(10);
    // Answer "否" through the dialog itself once it is up, as a click on that button would.
    g_timeout_add(
        200,
        +[](gpointer) -> gboolean {
            // Checked every 200 ms until a message dialog is among the toplevels, then answered
            // once.
            for (GList* l = gtk_window_list_toplevels(); l != nullptr; l = l->next) {
                if (GTK_IS_MESSAGE_DIALOG(l->data)) {
                    // The response id is IDNO itself, and MessageBox returns it unchanged.
                    gtk_dialog_response(GTK_DIALOG(l->data), IDNO);
                    return G_SOURCE_REMOVE;
                }
            }
            return G_SOURCE_CONTINUE;
        },
        nullptr);
    EXPECT_EQ(MessageBox(nullptr, "text", "caption", MB_YESNO | MB_ICONQUESTION), IDNO);
}

TEST_F(FrameworkTest, DismissingABoxGivesTheSafeAnswer)
{
    // Dismissing gives the answer that does nothing: cancel where there is one, otherwise no, and
    // OK for a box with only OK.
    const std::pair<UINT, int> cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_YESNOCANCEL, IDCANCEL}};
    for (auto [flags, result] : cases) {
        EXPECT_EQ(DismissResult(flags), result) << flags;
    }
}

// ---- menus ----

TEST_F(FrameworkTest, TrayMenuDefaultPositionIsTheShowCommand)
{
    // Item 0 of the tray menu is the show command and item 1 a separator; an index past the end
    // and an unknown menu id give nullopt.
    auto tray = LoadMenuResource(ID_TRAY_MENU);
    ASSERT_TRUE(tray.has_value());
    EXPECT_EQ(MenuItemIdAt(*tray, 0), std::optional<UINT>(ID_SHOW_MAIN_WINDOW));
    EXPECT_EQ(MenuItemIdAt(*tray, 1), std::nullopt) << "a separator has no command";
    EXPECT_EQ(MenuItemIdAt(*tray, 99), std::nullopt);
    EXPECT_FALSE(LoadMenuResource(15).has_value());
    for (UINT id : {ID_TRAY_MENU, ID_FRAME_MENU, ID_MORE_MENU}) {
        auto menu = LoadMenuResource(id);
        ASSERT_TRUE(menu.has_value()) << id;
        for (const MenuItemData& item : menu->items) {
            // In each of the three menus an item is a separator exactly when its id is 0 and
            // exactly when its text is empty.
            EXPECT_EQ(item.IsSeparator(), item.id == 0) << id;
            EXPECT_EQ(item.IsSeparator(), item.text.empty()) << id;
        }
    }
}

TEST_F(FrameworkTest, TrackPopupMenuPostsTheChosenCommandToTheOwner)
{
    DerivedFrame frame;
    ASSERT_TRUE(frame.LoadFrame("menu"));
    ChoosingPresenter presenter;
    PopupMenuPresenter* previous = SetPopupMenuPresenter(&presenter);
    // A copy of the menu resource, reused by the three requests below.
    auto menu = *LoadMenuResource(ID_FRAME_MENU);

    presenter.choice = kCommandY;
    // Without TPM_RETURNCMD the call returns 1 and the chosen command is posted to the owner, not
    // sent.
    EXPECT_EQ(TrackPopupMenu(MenuRequestFor(menu, POINT{30, 40}, frame.GetSafeHwnd())), 1u);
    EXPECT_TRUE(frame.log.empty()) << "the command is posted, not sent";
    ASSERT_TRUE(RunUntil([&] { return !frame.log.empty(); }));
    EXPECT_EQ(frame.log, (std::vector<std::string>{"derived:Y"}));

    presenter.choice = ID_MENU_EXIT;
    // With TPM_RETURNCMD the chosen id comes back and nothing is posted.
    EXPECT_EQ(TrackPopupMenu(MenuRequestFor(menu, POINT{}, frame.GetSafeHwnd(), TPM_RETURNCMD)), ID_MENU_EXIT);
    presenter.choice = 0;
    // A choice of 0 is a dismissed menu: the call returns 0 and posts nothing.
    EXPECT_EQ(TrackPopupMenu(MenuRequestFor(menu, POINT{}, frame.GetSafeHwnd())), 0u);
    RunFor(std::chrono::milliseconds(30));
    EXPECT_EQ(frame.log.size(), 1u) << "returned and dismissed menus post nothing";
    ASSERT_EQ(presenter.requests.size(), 3u);
    EXPECT_EQ(presenter.requests[0].screenPoint, (POINT{30, 40}));
    EXPECT_EQ(presenter.requests[0].items.size(), menu.items.size());
    SetPopupMenuPresenter(previous == &presenter ? nullptr : previous);
}

// ---- geometry and properties ----

TEST_F(FrameworkTest, ChildPlacementSizeAndProperties)
{
    RecordingFrame frame;
    ASSERT_TRUE(frame.LoadFrame("geometry"));
    CWnd child;
    // The child takes id 109, by which GetDlgItem finds it again.
    ASSERT_TRUE(child.Create(&frame, 109, RECT{6, 506, 188, 600}));
    EXPECT_EQ(frame.GetDlgItem(109), &child);
    child.SetWindowPos(ZOrder::Unchanged, 3, 96, 794, 500, SWP_NOZORDER);
    // The client rect starts at 0,0 and takes only the width and height given to SetWindowPos, not
    // the position.
    EXPECT_EQ(child.GetClientRect(), (RECT{0, 0, 794, 500}));
    child.SetWindowPos(ZOrder::Unchanged, 0, 0, 10, 10, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(child.GetClientRect(), (RECT{0, 0, 794, 500})) << "SWP_NOSIZE keeps the size";
    EXPECT_TRUE(child.ShowWindow(SW_HIDE));
    EXPECT_FALSE(child.IsWindowVisible());
    // ShowWindow returns whether the window was visible before the call: hiding a shown window
    // gives true, showing a hidden one false.
    EXPECT_FALSE(child.ShowWindow(SW_SHOWNORMAL));
    EXPECT_TRUE(child.IsWindowVisible());

    // A property never set reads as 0, and RemoveProp returns the value it removed.
    EXPECT_EQ(frame.GetProp("XPWndProp_MenuXP"), 0);
    EXPECT_TRUE(frame.SetProp("XPWndProp_MenuXP", 1));
    EXPECT_EQ(frame.GetProp("XPWndProp_MenuXP"), 1);
    EXPECT_EQ(frame.RemoveProp("XPWndProp_MenuXP"), 1);
    EXPECT_EQ(frame.GetProp("XPWndProp_MenuXP"), 0);

    frame.DestroyWindow();
    EXPECT_EQ(child.GetWidget(), nullptr) << "destroying the parent ends its children";
    EXPECT_FALSE(child.GetSafeHwnd());
}

TEST_F(FrameworkTest, CreateHandlerReturningMinusOneFailsCreation)
{
    class Refusing : public CFrameWnd {
    public:
        // Returning false from OnCreateClient makes LoadFrame fail and leaves neither a widget nor
        // a handle.
        bool OnCreateClient() override { return false; }
    } frame;
    EXPECT_FALSE(frame.LoadFrame("refuse"));
    EXPECT_EQ(frame.GetWidget(), nullptr);
    EXPECT_FALSE(frame.GetSafeHwnd());
}

} // namespace
} // namespace telvara
