// The Alt+D hot key on a real X server (also with Caps Lock on, and when another client holds
// it) and the idle time with its wrapping tick arithmetic.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

#include <cstdlib>
#include <vector>

#include "platform/machine/TickCount.h"
#include "platform/hotkey/HotKey.h"
#include "platform/idle/IdleTime.h"
#include "tests/platform/HotKeyFrame.h"
#include "tests/support/Display.h"
#include "tests/support/MainLoop.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara {
namespace {

using testing::RunFor;
using testing::RunUntil;

using testing::HotKeyFrame;

bool HaveXdotool()
{
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

bool CapsLockOn()
{
    unsigned state = 0;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    Window root = DefaultRootWindow(display);
    Window r;
    Window c;
    int x;
    int y;
    int wx;
    int wy;
    XQueryPointer(display, root, &r, &c, &x, &y, &wx, &wy, &state);
    return (state & LockMask) != 0;
}

bool g_otherClientRefused = false;

// Grabs Alt+D from a second X connection, like another program that owns the key.
class OtherClientGrab {
public:
    OtherClientGrab()
    {
        g_otherClientRefused = false;
        m_display = XOpenDisplay(nullptr);
        if (m_display != nullptr) {
            XSetErrorHandler(+[](Display*, XErrorEvent* error) {
                g_otherClientRefused = g_otherClientRefused || error->error_code == BadAccess;
                return 0;
            });
            m_keycode = XKeysymToKeycode(m_display, XK_d);
            XGrabKey(m_display, m_keycode, Mod1Mask, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync);
            XSync(m_display, False);
        }
    }
    ~OtherClientGrab()
    {
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }
    bool ok() const { return m_display != nullptr; }
    bool refused() const { return g_otherClientRefused; }

private:
    Display* m_display = nullptr;
    int m_keycode = 0;
};

class HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TELVARA_REQUIRE_DISPLAY();
        if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
            GTEST_SKIP() << "not an X11 display";
        }
    }
};

TEST_F(HotKeyTest, AltDReachesTheOwnerAlsoWithCapsLockOn)
{
    if (!HaveXdotool()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    testing::Watchdog watchdog(20);
    HotKeyFrame frame;
    ASSERT_TRUE(frame.LoadFrame("hotkey"));
    ASSERT_TRUE(RegisterHotKey(&frame, 0, MOD_ALT, 'D'));
    EXPECT_FALSE(RegisterHotKey(&frame, 0, MOD_ALT, 'D')) << "the id is already in use";

    ASSERT_EQ(std::system("xdotool key alt+d"), 0);
    ASSERT_TRUE(RunUntil([&] { return frame.hotKeys.size() == 1; }));
    EXPECT_EQ(frame.hotKeys[0].first, 0u);
    EXPECT_EQ(frame.hotKeys[0].second, MAKELPARAM(MOD_ALT, 'D'));

    ASSERT_EQ(std::system("xdotool key Caps_Lock"), 0);
    RunFor(std::chrono::milliseconds(50));
    const bool capsOn = CapsLockOn();
    ASSERT_EQ(std::system("xdotool key alt+d"), 0);
    const bool arrived = RunUntil([&] { return frame.hotKeys.size() == 2; });
    ASSERT_EQ(std::system("xdotool key Caps_Lock"), 0);
    EXPECT_TRUE(capsOn) << "Caps Lock did not switch on; the case proves nothing";
    EXPECT_TRUE(arrived) << "Alt+D was missed while Caps Lock was on";

    ASSERT_EQ(std::system("xdotool key d"), 0); // the plain key is not the hot key
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(frame.hotKeys.size(), 2u);

    EXPECT_TRUE(UnregisterHotKey(&frame, 0));
    EXPECT_FALSE(UnregisterHotKey(&frame, 0));
    ASSERT_EQ(std::system("xdotool key alt+d"), 0);
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(frame.hotKeys.size(), 2u) << "released keys no longer arrive";
}

TEST_F(HotKeyTest, AKeyHeldByAnotherClientFailsWithoutCrashingAndReleaseFreesIt)
{
    HotKeyFrame frame;
    ASSERT_TRUE(frame.LoadFrame("taken"));
    {
        OtherClientGrab other;
        ASSERT_TRUE(other.ok());
        ASSERT_FALSE(other.refused());
        EXPECT_FALSE(RegisterHotKey(&frame, 0, MOD_ALT, 'D'));
    }
    // Once the other client is gone the key can be had, and our release lets the next one in.
    ASSERT_TRUE(RegisterHotKey(&frame, 0, MOD_ALT, 'D'));
    {
        OtherClientGrab whileHeld;
        EXPECT_TRUE(whileHeld.refused()) << "our grab keeps others out";
    }
    ASSERT_TRUE(UnregisterHotKey(&frame, 0));
    OtherClientGrab after;
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(after.refused()) << "the released key is free for others";
    EXPECT_TRUE(RegisterHotKey(&frame, 1, MOD_ALT, 'F'));
    EXPECT_TRUE(UnregisterHotKey(&frame, 1));
    EXPECT_FALSE(RegisterHotKey(&frame, 2, MOD_ALT, VK_BACK)) << "keys without a mapping are refused";
}

// ---- idle time ----

class FixedIdle : public IdleSource {
public:
    explicit FixedIdle(std::optional<std::uint32_t> ms) : m_ms(ms) {}
    std::optional<std::uint32_t> IdleMilliseconds() override { return m_ms; }

private:
    std::optional<std::uint32_t> m_ms;
};

TEST(IdleArithmetic, IdleTimeIsRightAcrossATickWrap)
{
    struct Case {
        std::uint32_t now;
        std::uint32_t last;
        std::uint32_t idle;
    };
    const Case cases[] = {
        {1000, 400, 600},     {599999, 0, 599999},
        {5, 0xFFFFFFF0u, 21}, // the tick count wrapped since the last input
        {0, 0xFFFFFFFFu, 1},  {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TicksSince(c.now, c.last), c.idle) << c.now << " " << c.last;
    }
}

TEST(IdleArithmetic, LastInputTimeComesFromTheSourceAndTheTickCount)
{
    auto previousClock = SetTickCountSource([] { return std::uint32_t{10}; });
    SetIdleSource(std::make_unique<FixedIdle>(600000));
    ASSERT_EQ(idleInit(1), 1);
    EXPECT_EQ(idleGetLastInputTime(), static_cast<std::uint32_t>(10 - 600000)) << "wraps below zero";
    EXPECT_EQ(TicksSince(GetTickCount(), idleGetLastInputTime()) / 1000, 600u);
    idleTerm();

    SetIdleSource(std::make_unique<FixedIdle>(std::nullopt));
    ASSERT_EQ(idleInit(1), 1);
    EXPECT_EQ(idleGetLastInputTime(), 10u) << "an unknown idle time counts as active";
    idleTerm();
    SetTickCountSource(std::move(previousClock));
}

// After a wake the time asleep is no idle time: the measurement counts from the restart until
// the source reports a shorter idle time (the user's next input).
TEST(IdleArithmetic, ARestartCountsIdleTimeFromTheRestartUntilTheNextInput)
{
    std::uint32_t now = 5000;
    auto previousClock = SetTickCountSource([&] { return now; });
    auto* source = new FixedIdle(3600000); // an hour asleep, as the display's idle counter tells
    SetIdleSource(std::unique_ptr<IdleSource>(source));
    ASSERT_EQ(idleInit(1), 1);
    EXPECT_EQ(TicksSince(now, idleGetLastInputTime()), 3600000u);

    idleRestartMeasurement();
    EXPECT_EQ(TicksSince(now, idleGetLastInputTime()), 0u) << "the hour asleep still counts";
    now += 7000;
    *source = FixedIdle(3607000);
    EXPECT_EQ(TicksSince(now, idleGetLastInputTime()), 7000u);
    *source = FixedIdle(2000); // the user touched the mouse 2 s ago
    EXPECT_EQ(TicksSince(now, idleGetLastInputTime()), 2000u);

    // The restart's tick count may lie before a wrap of the tick count.
    now = 0xFFFFFF00u;
    idleRestartMeasurement();
    now = 0x100u;
    *source = FixedIdle(3600000);
    EXPECT_EQ(TicksSince(now, idleGetLastInputTime()), 0x200u);
    idleTerm();
    SetTickCountSource(std::move(previousClock));
}

TEST(IdleTime, ScreenSaverExtensionResetsOnInput)
{
    TELVARA_REQUIRE_DISPLAY();
    if (!HaveXdotool()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    ASSERT_EQ(idleInit(1), 1) << "Xvfb has the screen-saver extension";
    // Other tests may share this display and move its pointer, so wait for a quiet moment.
    std::uint32_t before = 0;
    for (int attempt = 0; attempt < 100 && before < 250u; ++attempt) {
        g_usleep(100 * 1000);
        before = TicksSince(GetTickCount(), idleGetLastInputTime());
    }
    ASSERT_GE(before, 250u) << "the display never stayed idle for 250 ms";
    ASSERT_EQ(std::system("xdotool mousemove_relative 1 1"), 0);
    g_usleep(20 * 1000);
    const std::uint32_t after = TicksSince(GetTickCount(), idleGetLastInputTime());
    EXPECT_LT(after, before);
    idleTerm();
}

TEST(IdleTime, NoDisplayMeansInitFails)
{
    testing::ScopedEnvironment display("DISPLAY", ":9999");
    idleTerm();
    EXPECT_EQ(idleInit(1), 0);
    display.Restore();
    const std::uint32_t now = GetTickCount();
    EXPECT_LE(TicksSince(idleGetLastInputTime(), now), 5u) << "without a source the user counts as active";
}

} // namespace
} // namespace telvara
