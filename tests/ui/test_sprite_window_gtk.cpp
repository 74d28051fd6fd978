// Tests of the GTK binding of a sprite window: creation, size, redraw messages and mouse input.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "tests/support/MainLoop.h"
#include "tests/support/PointerInput.h"
#include "tests/support/WidgetPlace.h"
#include "tests/ui/CountingWindow.h"
#include "tests/ui/PixelTools.h"
#include "ui/window/GtkSpriteWindow.h"
#include "ui/window/ImageSprite.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace telvara {
namespace {

using testing::CountingWindow;
using testing::PlaceOnScreen;
using testing::RunFor;
using testing::Xdotool;

class GtkSpriteWindowTest : public ::testing::Test {
protected:
    // Runs once for the suite and fails every test when GTK cannot open a display.
    static void SetUpTestSuite() { ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display"; }

    void SetUp() override
    {
        top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(top), FALSE);
        gtk_window_set_default_size(GTK_WINDOW(top), 200, 120);
        gtk_window_move(GTK_WINDOW(top), 0, 0);
        gtk_container_add(GTK_CONTAINER(top), binding.Widget());
        // Each delivered message is recorded with its lParam decoded back into a point.
        binding.SetMessageHandler([this](unsigned message, uintptr_t wParam, intptr_t lParam) {
            messages.push_back({message, wParam, PointFromParam(lParam)});
        });
    }
    void TearDown() override
    {
        gtk_container_remove(GTK_CONTAINER(top), binding.Widget());
        gtk_widget_destroy(top);
    }

    struct Received {
        unsigned message;
        uintptr_t wParam;
        Point point;
    };

    // The declaration order matters: window is built from renderer, and binding from window, so
    // each exists before the next uses it.
    Renderer renderer;
    CountingWindow window{renderer};
    GtkSpriteWindow binding{window};
    GtkWidget* top = nullptr;
    std::vector<Received> messages;
};

TEST_F(GtkSpriteWindowTest, ShowingCreatesSizesAndDrawsTheWindow)
{
    gtk_widget_show_all(top);
    // Running the main loop lets GTK handle the show, size and draw events before the checks.
    RunFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(binding.Created());
    EXPECT_EQ(renderer.ImageSize(window.BackBuffer()), (Size{200, 120}));
    EXPECT_GE(window.scenes, 1);
    // The bottom-right pixel 199,119 of the 200 × 120 back buffer must hold the white background.
    EXPECT_EQ(testing::PixelAt(window.BackBufferSurface(), 199, 119), testing::Argb(255, 255, 255, 255));
}

TEST_F(GtkSpriteWindowTest, SpriteChangesAreRedrawnThroughThePostedMessage)
{
    gtk_widget_show_all(top);
    RunFor(std::chrono::milliseconds(300));
    const int scenes = window.scenes;
    const int image =
        renderer.AddImage(testing::ColumnImage(10, 10, [](int) { return testing::Argb(255, 0, 0, 255); }));
    ImageSprite sprite;
    window.GetSurface().AddSprite(sprite, 1);
    sprite.SetImage(image, 1);
    sprite.SetPosition(20, 30);
    RunFor(std::chrono::milliseconds(200));
    // SetImage and SetPosition each mark the window dirty, yet only one scene is drawn for both.
    EXPECT_EQ(window.scenes, scenes + 1) << "several changes, one redraw";
    EXPECT_EQ(testing::PixelAt(window.BackBufferSurface(), 25, 35), testing::Argb(255, 0, 0, 255));
}

TEST_F(GtkSpriteWindowTest, PostedMessagesReachTheHandlerInOrder)
{
    gtk_widget_show_all(top);
    RunFor(std::chrono::milliseconds(200));
    binding.PostMessage(kWmCommand, 7004, 0);
    binding.PostMessage(kWmCommand, 7001, 0);
    // PostMessage only queues; the handler runs once the main loop does.
    EXPECT_TRUE(messages.empty()) << "posted, not sent";
    RunFor(std::chrono::milliseconds(100));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].wParam, 7004u);
    EXPECT_EQ(messages[1].wParam, 7001u);
}

TEST_F(GtkSpriteWindowTest, MouseInputArrivesAsMouseMessages)
{
    gtk_widget_show_all(top);
    RunFor(std::chrono::milliseconds(300));
    // A point 50 across and 40 down inside the window, wherever the window is on the screen.
    const auto place = PlaceOnScreen(top);
    ASSERT_TRUE(place.has_value());
    // Xdotool returns 0 when the command succeeded.
    ASSERT_EQ(Xdotool("mousemove " + std::to_string(place->x + 50) + " " + std::to_string(place->y + 40)), 0);
    ASSERT_EQ(Xdotool("click 1"), 0);
    RunFor(std::chrono::milliseconds(200));
    bool sawMove = false, sawDown = false, sawUp = false;
    for (const Received& m : messages) {
        sawMove = sawMove || (m.message == kWmMouseMove && m.point == Point{50, 40});
        sawDown = sawDown || (m.message == kWmLButtonDown && m.wParam == kMouseLeftButton && m.point == Point{50, 40});
        // The button-up is recorded with wParam 0, since no button is held after the release.
        sawUp = sawUp || (m.message == kWmLButtonUp && m.wParam == 0);
    }
    EXPECT_TRUE(sawMove);
    EXPECT_TRUE(sawDown);
    EXPECT_TRUE(sawUp);
    EXPECT_EQ(binding.CursorPosition(), (std::optional<Point>{Point{50, 40}}));
}

TEST(PointParam, PacksSignedCoordinates)
{
    for (const Point p : {Point{0, 0}, Point{1024, 700}, Point{-5, -300}}) {
        // Each point must survive packing into a parameter and back, including negative
        // coordinates.
        EXPECT_EQ(PointFromParam(MakePointParam(p.x, p.y)), p);
    }
}

} // namespace
} // namespace telvara
