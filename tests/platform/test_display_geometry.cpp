// The GTK display-geometry service on the X server the tests run on, and how a test installs
// another one.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include "platform/display/DisplayGeometry.h"
#include "platform/display/gtk/GtkDisplayGeometry.h"
#include "platform/framework/CFrameWnd.h"
#include "tests/platform/FakeDisplayGeometry.h"
#include "tests/support/Display.h"
#include "tests/support/MainLoop.h"

namespace telvara {
namespace {

using testing::FakeDisplayGeometry;
using testing::RunUntil;

// The X screen's own size, asked of Xlib, which the service must not be the source of.
Rect XScreenRect()
{
    // Asks Xlib through GDK's X11 display so the expected size does not come from the service
    // under test; this relies on the default GDK display being an X11 one.
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    const int screen = DefaultScreen(display);
    // The rect starts at the origin and takes the default screen's width and height in pixels.
    return Rect::FromSize(0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen));
}

// Shared edges count as inside, so a work area equal to the bounds passes.
bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(GtkDisplayGeometry, PrimaryMonitorIsTheXScreen)
{
    TELVARA_REQUIRE_DISPLAY();
    GtkDisplayGeometry service;
    const std::optional<MonitorGeometry> monitor = service.PrimaryMonitor();
    ASSERT_TRUE(monitor.has_value());
    EXPECT_EQ(monitor->bounds, XScreenRect());
    // At scale 1 the monitor's bounds and Xlib's screen size are in the same pixels, which is what
    // makes the comparison with XScreenRect valid.
    EXPECT_EQ(monitor->scaleFactor, 1);
    EXPECT_GT(monitor->workArea.Width(), 0);
    EXPECT_GT(monitor->workArea.Height(), 0);
    EXPECT_TRUE(Inside(monitor->workArea, monitor->bounds));
}

TEST(GtkDisplayGeometry, PointsAndWindowsFindTheOnlyMonitor)
{
    TELVARA_REQUIRE_DISPLAY();
    GtkDisplayGeometry service;
    const Rect screen = XScreenRect();
    // The third point lies right of and above the screen; the service must fall back to the
    // nearest monitor instead of returning nullopt.
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{screen.Width() - 1, screen.Height() - 1}, std::pair{screen.Width() + 500, -40}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const std::optional<MonitorGeometry> monitor = service.MonitorAt(x, y);
        ASSERT_TRUE(monitor.has_value()) << "a point off the screen finds the nearest monitor";
        EXPECT_EQ(monitor->bounds, screen);
    }

    CFrameWnd frame;
    ASSERT_TRUE(frame.LoadFrame("display geometry", WS_POPUP));
    frame.SetWindowPos(ZOrder::Unchanged, 40, 30, 200, 100, SWP_NOZORDER);
    // Asked before ShowWindow, while the window is not yet shown, so the service must answer
    // without a real position on a monitor.
    const std::optional<MonitorGeometry> hidden = service.MonitorOf(frame.GetSafeHwnd());
    ASSERT_TRUE(hidden.has_value()) << "a window not yet shown is on the primary monitor";
    EXPECT_EQ(hidden->bounds, screen);
    frame.ShowWindow(SW_SHOW);
    // Showing takes effect through the main loop, so the loop is run until the frame reports
    // itself visible before asking again.
    ASSERT_TRUE(RunUntil([&] { return frame.IsWindowVisible(); }));
    const std::optional<MonitorGeometry> shown = service.MonitorOf(frame.GetSafeHwnd());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->bounds, screen);
    // A default HWND names no window, and the answer must equal PrimaryMonitor() rather than be
    // nullopt.
    EXPECT_EQ(service.MonitorOf(HWND{}), service.PrimaryMonitor()) << "an unknown window";
    frame.DestroyWindow();
}

TEST(DisplayGeometryChoice, AnInstalledServiceAnswersUntilItGoes)
{
    TELVARA_REQUIRE_DISPLAY();
    // Bounds 3840x2160, a work area 60 pixels shorter and scale 2: values the test's X screen does
    // not have, so an answer with them can only come from the fake.
    const MonitorGeometry wide{Rect::FromSize(0, 0, 3840, 2160), Rect::FromSize(0, 0, 3840, 2100), 2};
    {
        // Installing happens on construction; leaving this block destroys the fake, after which
        // the GTK service answers again.
        FakeDisplayGeometry fake({wide});
        EXPECT_EQ(&CurrentDisplayGeometry(), &fake);
        EXPECT_EQ(CurrentDisplayGeometry().PrimaryMonitor(), wide);
    }
    // dynamic_cast checks the concrete type of the service that is current again.
    EXPECT_NE(dynamic_cast<GtkDisplayGeometry*>(&CurrentDisplayGeometry()), nullptr);
    EXPECT_EQ(CurrentDisplayGeometry().PrimaryMonitor()->bounds, XScreenRect());
}

} // namespace
} // namespace telvara
