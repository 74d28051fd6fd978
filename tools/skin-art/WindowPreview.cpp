// Shows the skinned main window on a display with a menu open, and saves a screenshot of it.
//
// Usage: telvara-window-preview <demo folder> <output.png> [theme folder, e.g. red/] [menu: more|tray|none]
#include <cstdio>
#include <string>

#include <gtk/gtk.h>

#include "platform/GObjectHolders.h"
#include "ui/skin/Skin.h"
#include "tools/skin-art/SkinLayout.h"
#include "ui/PopupMenuWindow.h"
#include "ui/window/GtkSpriteWindow.h"
#include "ui/window/Renderer.h"
#include "ui/window/kw_wnd2.h"

namespace {

using namespace telvara;

// The window is placed at the screen origin at this size, and the screenshot takes 40 pixels more
// each way so a menu reaching past the window is captured.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The window owns its skin and re-lays it out on every resize, as the main window does.
class PreviewWindow : public kw_wnd2 {
public:
    PreviewWindow(Renderer& renderer, const std::string& demo) : kw_wnd2(renderer), m_skin(demo + "/images/") {}

    // The skin must be loaded before the window is shown. An empty theme keeps the config's
    // SkinPath; button 5 is set to state 2 so the home tab shows as selected.
    bool LoadSkin(const std::string& demo, const std::string& theme)
    {
        if (!m_skin.Load(demo + "/spriteConfig.ini", GetSurface()))
            return false;
        if (!theme.empty())
            m_skin.ReloadImages(theme, GetSurface());
        m_skin.GetButton(5).SetState(2);
        return true;
    }

    void OnSize(int width, int height) override
    {
        // The base class resizes first, so the surface LayoutTitleBar builds the tiled pieces on
        // already has the new size.
        kw_wnd2::OnSize(width, height);
        art::LayoutTitleBar(m_skin, GetSurface(), width, height);
    }

    void OnMouse(unsigned message, uintptr_t flags, intptr_t point)
    {
        const Point p = PointFromParam(point);
        // Mouse input goes to the five caption buttons only; the home tab keeps the state LoadSkin
        // gave it.
        for (int i = 0; i < 5; ++i)
            m_skin.GetButton(i).HandleMouse(static_cast<unsigned>(flags), p.x, p.y);
        (void)message;
    }

    Skin& GetSkin() { return m_skin; }

private:
    Skin m_skin;
};

// The ids here reach only the preview's result callback, which ignores them.
Menu MoreFunctionsMenu()
{
    return Menu{{MenuCommand(32785, "重新登录"), MenuSeparatorItem(), MenuCommand(32788, "更换风格"),
                 MenuSeparatorItem(), MenuCommand(32783, "关于...")}};
}

Menu TrayMenu()
{
    return Menu{{MenuCommand(32771, "显示主窗口", kMenuDefault), MenuCommand(32832, "检查更新(&U)"),
                 MenuCommand(32834, "弹出提示(&P)", kMenuChecked), MenuSeparatorItem(),
                 MenuCommand(32830, "退出(&X)\tAlt+F4")}};
}

// Both timeouts share this state through a pointer. The menu is owned here so it stays open after
// OpenMenu returns, and main frees it before tearing down the window.
struct Preview {
    std::string output;
    std::string menuKind;
    PreviewWindow* window = nullptr;
    std::unique_ptr<PopupMenuWindow> menu;
};

// Returning G_SOURCE_REMOVE makes each timeout run once.
gboolean OpenMenu(gpointer data)
{
    auto* preview = static_cast<Preview*>(data);
    if (preview->menuKind == "none")
        return G_SOURCE_REMOVE;
    if (preview->menuKind == "tray") {
        preview->menu = std::make_unique<PopupMenuWindow>(TrayMenu());
        // The tray menu opens at a fixed screen point, with no parent window.
        preview->menu->Popup(520, 300, [](int) {});
    } else {
        // Just below the more-functions button, as the main window opens it.
        ButtonSprite& more = preview->window->GetSkin().GetButton(0);
        preview->menu = std::make_unique<PopupMenuWindow>(MoreFunctionsMenu());
        // The window sits at the screen origin without decorations, so the button's window
        // coordinates are also screen coordinates.
        preview->menu->Popup(more.X(), more.Height() + 1, [](int) {});
        // From no selection, the first Down selects item 0. The second Down lands on the separator
        // at index 1, which MoveSelection skips, so the highlight ends on item 2.
        preview->menu->HandleKey(GDK_KEY_Down);
        preview->menu->HandleKey(GDK_KEY_Down);
    }
    return G_SOURCE_REMOVE;
}

// The capture is taken from the root window, so the undecorated main window and any open pop-up
// appear together. The main loop quits even when saving fails, and the exit code is still 0.
gboolean TakeScreenshot(gpointer data)
{
    auto* preview = static_cast<Preview*>(data);
    GdkWindow* root = gdk_get_default_root_window();
    GObjectPtr<GdkPixbuf> shot(gdk_pixbuf_get_from_window(root, 0, 0, kWidth + 40, kHeight + 40));
    if (!shot || !gdk_pixbuf_save(shot.get(), preview->output.c_str(), "png", nullptr, nullptr))
        std::fprintf(stderr, "cannot save %s\n", preview->output.c_str());
    gtk_main_quit();
    return G_SOURCE_REMOVE;
}

} // namespace

int main(int argc, char** argv)
{
    // gtk_init runs before the argument check because it removes its own options from argv and
    // changes argc.
    gtk_init(&argc, &argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <demo folder> <output.png> [theme/] [more|tray|none]\n", argv[0]);
        return 2;
    }
    const std::string demo = argv[1];
    Preview preview;
    preview.output = argv[2];
    preview.menuKind = argc > 4 ? argv[4] : "more";

    Renderer renderer;
    PreviewWindow window(renderer, demo);
    preview.window = &window;
    if (!window.LoadSkin(demo, argc > 3 ? argv[3] : "")) {
        std::fprintf(stderr, "cannot load the skin from %s\n", demo.c_str());
        return 1;
    }
    window.SetBackgroundColour(Rgb(0xF4, 0xF6, 0xF9));
    GtkSpriteWindow binding(window);
    // Only pointer motion and left-button events reach the caption buttons.
    binding.SetMessageHandler([&](unsigned message, uintptr_t wParam, intptr_t lParam) {
        if (message == kWmMouseMove || message == kWmLButtonDown || message == kWmLButtonUp)
            window.OnMouse(message, wParam, lParam);
    });

    GtkWidget* top = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_decorated(GTK_WINDOW(top), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(top), kWidth, kHeight);
    gtk_window_move(GTK_WINDOW(top), 0, 0);
    gtk_container_add(GTK_CONTAINER(top), binding.Widget());
    g_signal_connect(top, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(top);

    // The menu opens 600 ms after start and the screenshot is taken 600 ms after that, giving the
    // window and menu time to be drawn.
    g_timeout_add(600, OpenMenu, &preview);
    g_timeout_add(1200, TakeScreenshot, &preview);
    gtk_main();
    // The menu is freed first so its grab and pop-up are gone before the main window is taken
    // down.
    preview.menu.reset();
    // The destroy handler is removed so that destroying the window below does not call
    // gtk_main_quit with no main loop running.
    g_signal_handlers_disconnect_by_func(top, reinterpret_cast<gpointer>(gtk_main_quit), nullptr);
    // The binding's widget is detached first, so destroying the top-level does not destroy that
    // widget along with it.
    gtk_container_remove(GTK_CONTAINER(top), binding.Widget());
    gtk_widget_destroy(top);
    return 0;
}
