// Tests of the pop-up menu window: layout, keyboard, mouse and real events on an X display.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "tests/support/MainLoop.h"
#include "tests/support/PointerInput.h"
#include "tests/support/WidgetPlace.h"
#include "tests/platform/FakeDisplayGeometry.h"
#include "tests/platform/FakeWindowShell.h"
#include "ui/PopupMenuWindow.h"
#include "ui/menu/MenuMetrics.h"
#include "ui/menu/MenuShadow.h"

namespace telvara {
namespace {

using testing::ClickAt;
using testing::PlaceOnScreen;
using testing::RunFor;
using testing::RunUntil;

constexpr int kShow = 32771;
constexpr int kAbout = 32796;
constexpr int kLocked = 32800;
constexpr int kExit = 32830;

bool PressKey(const char* key)
{
    const std::string command = std::string("xdotool key ") + key;
    gint status = 0;
    return g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, &status, nullptr) && status == 0;
}

Menu TrayLikeMenu()
{
    return Menu{{MenuCommand(kShow, "显示主窗口", kMenuDefault), MenuSeparatorItem(), MenuCommand(kAbout, "&About"),
                 MenuCommand(kLocked, "&Locked", kMenuDisabled), MenuCommand(kExit, "E&xit\tAlt+X")}};
}

class PopupMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display"; }

    void Open()
    {
        menu.Popup(40, 40, [this](int command) { results.push_back(command); });
        ASSERT_TRUE(menu.IsOpen());
    }
    Point Centre(int index) const
    {
        const Rect r = menu.ItemRect(index);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    MenuSettings settings;
    PopupMenuWindow menu{TrayLikeMenu(), settings};
    std::vector<int> results;
};

TEST_F(PopupMenu, LaysItemsOutInsideTheFrameAndShadow)
{
    const Rect first = menu.ItemRect(0);
    EXPECT_EQ(first.left, kMenuFrameWidth);
    EXPECT_EQ(first.top, kMenuFrameWidth);
    EXPECT_EQ(menu.ItemRect(1).top, first.bottom);
    EXPECT_EQ(menu.ItemRect(1).Height(), MeasureMenuItem(menu.GetMenu().items[1].itemData).height);
    const Rect last = menu.ItemRect(4);
    EXPECT_EQ(menu.WindowSize(),
              (Size{last.right + kMenuFrameWidth + kMenuShadowSize, last.bottom + kMenuFrameWidth + kMenuShadowSize}));
    EXPECT_EQ(menu.ItemRect(5), Rect{});
}

TEST_F(PopupMenu, ArrowsSkipSeparatorsAndEnterChooses)
{
    Open();
    menu.HandleKey(GDK_KEY_Down);
    EXPECT_EQ(menu.SelectedIndex(), 0);
    menu.HandleKey(GDK_KEY_Down);
    EXPECT_EQ(menu.SelectedIndex(), 2);
    menu.HandleKey(GDK_KEY_Up);
    menu.HandleKey(GDK_KEY_Up);
    EXPECT_EQ(menu.SelectedIndex(), 4) << "wraps to the last item";
    menu.HandleKey(GDK_KEY_Return);
    EXPECT_EQ(results, std::vector<int>{kExit});
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(PopupMenu, EscapeClosesWithNothing)
{
    Open();
    menu.HandleKey(GDK_KEY_Escape);
    EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(PopupMenu, MnemonicChoosesItsItem)
{
    Open();
    EXPECT_FALSE(menu.HandleKey(GDK_KEY_q));
    EXPECT_TRUE(menu.IsOpen());
    menu.HandleKey(GDK_KEY_X);
    EXPECT_EQ(results, std::vector<int>{kExit});
}

TEST_F(PopupMenu, DisabledItemsAreNotChosen)
{
    Open();
    menu.HandleKey(GDK_KEY_l);
    EXPECT_TRUE(menu.IsOpen());
    const Point p = Centre(3);
    menu.HandleMotion(p.x, p.y);
    EXPECT_EQ(menu.SelectedIndex(), 3) << "shown selected";
    menu.HandleRelease(p.x, p.y);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_TRUE(results.empty());
}

TEST_F(PopupMenu, ReleaseOfTheOpeningClickChoosesNothing)
{
    Open();
    const Point p = Centre(2);
    menu.HandleRelease(p.x, p.y);
    EXPECT_TRUE(menu.IsOpen());
    menu.HandleMotion(p.x, p.y);
    menu.HandleRelease(p.x, p.y);
    EXPECT_EQ(results, std::vector<int>{kAbout});
}

TEST_F(PopupMenu, ClickOutsideCloses)
{
    Open();
    menu.HandlePress(-20, 5);
    EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(PopupMenu, ClickOnTheShadowCountsAsOutside)
{
    Open();
    const Size size = menu.WindowSize();
    menu.HandlePress(size.width - 2, size.height / 2);
    EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(PopupMenu, SeparatorIsNeverSelected)
{
    Open();
    const Point p = Centre(1);
    menu.HandleMotion(p.x, p.y);
    EXPECT_EQ(menu.SelectedIndex(), -1);
}

TEST_F(PopupMenu, RealKeyEventsReachTheMenu)
{
    Open();
    RunFor(std::chrono::milliseconds(200));
    // Input through the X server, as a user's keys arrive while the menu holds the grab.
    for (const char* key : {"Down", "Down", "Return"}) {
        ASSERT_TRUE(PressKey(key));
        RunFor(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(results, std::vector<int>{kAbout});
}

TEST_F(PopupMenu, RealClickOutsideClosesAndClickOnItemChooses)
{
    Open();
    RunFor(std::chrono::milliseconds(200));
    auto place = PlaceOnScreen(menu.Widget());
    ASSERT_TRUE(place.has_value());
    // Well below and right of the menu and its shadow.
    ASSERT_TRUE(ClickAt(place->x + place->width + 100, place->y + place->height + 100));
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(results, std::vector<int>{0});

    Open();
    RunFor(std::chrono::milliseconds(200));
    place = PlaceOnScreen(menu.Widget());
    ASSERT_TRUE(place.has_value());
    const Point p = Centre(4);
    ASSERT_TRUE(ClickAt(place->x + p.x, place->y + p.y));
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(results, (std::vector<int>{0, kExit}));
}

// The menu stays on the monitor that holds the point it was asked for: it moves left from a
// right edge and opens upwards from a bottom edge; without a monitor it goes where it was asked.
TEST_F(PopupMenu, StaysOnTheMonitorThatHoldsThePoint)
{
    const Size size = menu.WindowSize();
    const std::vector<MonitorGeometry> twoMonitors = {
        {Rect::FromSize(0, 0, 640, 800), Rect::FromSize(0, 0, 640, 770), 1},
        {Rect::FromSize(640, 0, 640, 800), Rect::FromSize(640, 0, 640, 800), 1}};
    struct Case {
        const char* name;
        std::vector<MonitorGeometry> monitors;
        Point asked;
        Point shown;
    };
    const std::vector<Case> cases = {
        {"inside", twoMonitors, {40, 40}, {40, 40}},
        {"right edge of the first", twoMonitors, {630, 40}, {640 - size.width, 40}},
        {"right edge of the second", twoMonitors, {1270, 40}, {1280 - size.width, 40}},
        {"bottom edge of the second", twoMonitors, {700, 795}, {700, 795 - size.height}},
        {"no monitor", {}, {1270, 795}, {1270, 795}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeDisplayGeometry display(c.monitors);
        menu.Popup(c.asked.x, c.asked.y, [this](int command) { results.push_back(command); });
        // The X server reports the move a little later under load.
        Point shown;
        const gint64 end = g_get_monotonic_time() + 3 * G_USEC_PER_SEC;
        do {
            RunFor(std::chrono::milliseconds(20));
            gdk_window_get_origin(gtk_widget_get_window(menu.Widget()), &shown.x, &shown.y);
        } while (!(shown == c.shown) && g_get_monotonic_time() < end);
        EXPECT_EQ(shown.x, c.shown.x);
        EXPECT_EQ(shown.y, c.shown.y);
        menu.Close(0);
        // A menu opened again at once is closed by the end of the grab it just let go.
        RunFor(std::chrono::milliseconds(200));
    }
}

TEST_F(PopupMenu, WhereTheCompositorPlacesPopupsTheMenuHangsFromItsParentWindowAtThePoint)
{
    GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(parent), 400, 300);
    gtk_window_move(GTK_WINDOW(parent), 100, 80);
    gtk_widget_show(parent);
    Point origin;
    ASSERT_TRUE(RunUntil([&] {
        gdk_window_get_origin(gtk_widget_get_window(parent), &origin.x, &origin.y);
        return origin == Point{100, 80} && gtk_widget_get_allocated_width(parent) == 400;
    }));
    // A display whose compositor places pop-ups (Wayland).
    testing::FakeWindowShell shell(false);
    // A widget inside the window names it as well as the window itself.
    GtkWidget* inside = gtk_label_new("caption");
    gtk_container_add(GTK_CONTAINER(parent), inside);
    menu.Popup(
        150, 120, [this](int command) { results.push_back(command); }, inside);
    ASSERT_EQ(shell.anchored.size(), 1u);
    EXPECT_EQ(shell.anchored[0].popup, GTK_WINDOW(menu.Widget()));
    EXPECT_EQ(shell.anchored[0].parent, GTK_WINDOW(parent));
    EXPECT_EQ(shell.anchored[0].placement.anchor.left, 50);
    EXPECT_EQ(shell.anchored[0].placement.anchor.top, 40);
    EXPECT_TRUE(menu.IsOpen());
    menu.Close(0);

    // A menu without a parent, and any menu on a display where the client places windows, is
    // moved by the client.
    menu.Popup(40, 40, [this](int command) { results.push_back(command); });
    EXPECT_EQ(shell.anchored.size(), 1u);
    menu.Close(0);
    gtk_widget_destroy(parent);
}

TEST_F(PopupMenu, AMenuItsCompositorWithdrawsClosesWithNothing)
{
    Open();
    // Without a grab (a compositor without a seat gives none), so no broken grab closes it.
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    RunFor(std::chrono::milliseconds(50));
    ASSERT_TRUE(menu.IsOpen());
    // What a compositor's dismissal of a pop-up comes to: the window is withdrawn behind the
    // menu's back.
    gdk_window_hide(gtk_widget_get_window(menu.Widget()));
    EXPECT_TRUE(RunUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<int>{0});
    EXPECT_FALSE(menu.IsOpen());
}

// A compositor may keep the keyboard focus on the parent window while its pop-up is open: a key
// the client's other window receives goes to the open menu, and to that window again once the
// menu closed.
TEST_F(PopupMenu, KeysOfAnotherWindowOfTheClientGoToTheOpenMenu)
{
    GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(parent), 200, 100);
    gtk_widget_show(parent);
    ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(parent); }));
    int parentKeys = 0;
    g_signal_connect(parent, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey*, gpointer count) {
                         ++*static_cast<int*>(count);
                         return TRUE;
                     }),
                     &parentKeys);
    const auto keyToParent = [&](guint keyval) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(parent)));
        event->key.keyval = keyval;
        event->key.time = GDK_CURRENT_TIME;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gtk_main_do_event(event);
        gdk_event_free(event);
    };

    Open();
    // No seat grab routes the keys to the menu, as where the compositor keeps the focus.
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    keyToParent(GDK_KEY_Down);
    keyToParent(GDK_KEY_Down);
    keyToParent(GDK_KEY_Return);
    EXPECT_EQ(results, std::vector<int>{kAbout});
    EXPECT_EQ(parentKeys, 0);

    Open();
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
    keyToParent(GDK_KEY_Escape);
    EXPECT_EQ(results, (std::vector<int>{kAbout, 0}));
    EXPECT_FALSE(menu.IsOpen());
    keyToParent(GDK_KEY_Escape);
    EXPECT_EQ(parentKeys, 1) << "the closed menu still takes the window's keys";
    gtk_widget_destroy(parent);
}

TEST(RunPopupMenu, ReturnsTheChosenCommandFromANestedLoop)
{
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    int step = 0;
    // Types Down, Down, Return once the menu is up; a watchdog ends a loop that never returns.
    const guint driver = g_timeout_add(
        150,
        [](gpointer data) -> gboolean {
            int& step = *static_cast<int*>(data);
            const char* keys[] = {"Down", "Down", "Return"};
            PressKey(keys[step]);
            return ++step < 3 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
        },
        &step);
    const guint watchdog = g_timeout_add(
        5000,
        [](gpointer) -> gboolean {
            PressKey("Escape");
            return G_SOURCE_CONTINUE;
        },
        nullptr);
    const int command = RunPopupMenu(TrayLikeMenu(), 60, 60);
    g_source_remove(watchdog);
    if (step < 3)
        g_source_remove(driver);
    EXPECT_EQ(command, kAbout);
}

} // namespace
} // namespace telvara
