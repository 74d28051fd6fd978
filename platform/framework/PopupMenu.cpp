// TrackPopupMenu and the GtkMenu presenter used until an owner-drawn one is installed.
#include "platform/framework/PopupMenu.h"

#include <gtk/gtk.h>

#include "platform/GObjectHolders.h"
#include "platform/access/AccessibleTexts.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/framework/MessageIds.h"

namespace telvara {
namespace {

// Builds a fresh GtkMenu for each request and blocks in a nested GMainLoop until the menu closes.
// It returns the chosen command id, or 0.
class GtkMenuPresenter : public PopupMenuPresenter {
public:
    UINT Track(const PopupMenuRequest& request) override
    {
        GdkDisplay* display = gdk_display_get_default();
        // No display or no items counts the same as nothing chosen.
        if (display == nullptr || request.items.empty()) {
            return 0;
        }
        // The signal handlers get this stack object's address, so they are disconnected before
        // Track returns.
        State state;
        // Sinking the floating reference makes the holder an owner of the menu.
        GObjectPtr<GtkWidget> menuHolder(GTK_WIDGET(g_object_ref_sink(gtk_menu_new())));
        GtkWidget* menu = menuHolder.get();
        atk_object_set_name(gtk_widget_get_accessible(menu), request.title.c_str());
        for (std::size_t i = 0; i < request.items.size(); ++i) {
            const MenuItemData& data = request.items[i];
            GtkWidget* item = nullptr;
            if (data.IsSeparator()) {
                item = gtk_separator_menu_item_new();
            } else {
                item = gtk_menu_item_new_with_label(data.text.c_str());
                // The default item is shown bold. The markup is escaped, so text with < or &
                // appears literally.
                if (request.defaultPosition == i) {
                    GtkWidget* label = gtk_bin_get_child(GTK_BIN(item));
                    GCharPtr markup(g_markup_printf_escaped("<b>%s</b>", data.text.c_str()));
                    gtk_label_set_markup(GTK_LABEL(label), markup.get());
                }
                // The command id rides on the item widget; OnActivate reads it back from there.
                g_object_set_data(G_OBJECT(item), "telvara-command", GUINT_TO_POINTER(data.id));
                // Separators get no activate handler, so they can never set chosen.
                g_signal_connect(item, "activate", G_CALLBACK(OnActivate), &state);
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
            gtk_widget_show(item);
        }
        g_signal_connect(menu, "deactivate", G_CALLBACK(OnDeactivate), &state);
        // The loop uses the default main context and is not running yet.
        state.loop = g_main_loop_new(nullptr, FALSE);

        GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
        GdkRectangle at{request.screenPoint.x, request.screenPoint.y, 1, 1};
        // A 1×1 rectangle at the screen point, with both gravities north-west, puts the menu's
        // top-left corner at that point.
        gtk_menu_popup_at_rect(GTK_MENU(menu), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, nullptr);
        // If the menu failed to show, no deactivate would ever end the loop, so it is not run and
        // chosen stays 0.
        if (gtk_widget_get_visible(menu)) {
            g_main_loop_run(state.loop);
        }
        g_signal_handlers_disconnect_by_data(menu, &state);
        gtk_widget_destroy(menu);
        g_main_loop_unref(state.loop);
        return state.chosen;
    }

private:
    struct State {
        GMainLoop* loop = nullptr;
        UINT chosen = 0;
    };

    static void OnActivate(GtkMenuItem* item, gpointer data)
    {
        static_cast<State*>(data)->chosen = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(item), "telvara-command"));
    }

    // GTK deactivates the menu before it activates the chosen item, so the loop ends one idle
    // turn later, after the choice has arrived.
    static void OnDeactivate(GtkMenuShell*, gpointer data)
    {
        auto* state = static_cast<State*>(data);
        g_idle_add(
            [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            },
            state->loop);
    }
};

GtkMenuPresenter& DefaultPresenter()
{
    static GtkMenuPresenter presenter;
    return presenter;
}

// True while a presenter is inside Track; TrackPopupMenu uses it to refuse nested menus.
bool& Tracking()
{
    static bool tracking = false;
    return tracking;
}

PopupMenuPresenter*& CurrentPresenter()
{
    static PopupMenuPresenter* presenter = nullptr;
    return presenter;
}

} // namespace

// Passing nullptr brings back the GtkMenu presenter. A null previous is reported as the default
// presenter, so handing the result back later restores the same behaviour.
PopupMenuPresenter* SetPopupMenuPresenter(PopupMenuPresenter* presenter)
{
    PopupMenuPresenter* previous = CurrentPresenter();
    CurrentPresenter() = presenter;
    return previous != nullptr ? previous : &DefaultPresenter();
}

UINT TrackPopupMenu(const PopupMenuRequest& request)
{
    // One menu at a time: a request while one is open (a right-click or key inside its nested
    // loop) is refused, as nothing was chosen.
    if (Tracking()) {
        return 0;
    }
    PopupMenuPresenter* presenter = CurrentPresenter() != nullptr ? CurrentPresenter() : &DefaultPresenter();
    Tracking() = true;
    // The flag is cleared after the call. 0 is given as Guarded's fallback value.
    const UINT chosen = Guarded("pop-up menu failed", UINT{0}, [&] { return presenter->Track(request); });
    Tracking() = false;
    // With TPM_RETURNCMD the id comes back and nothing is posted. Otherwise a choice is posted to
    // owner as WM_COMMAND with the id in wParam, and the call returns 1.
    if ((request.flags & TPM_RETURNCMD) != 0) {
        return chosen;
    }
    if (chosen != 0) {
        PostMessage(request.owner, WM_COMMAND, chosen, 0);
        return 1;
    }
    return 0;
}

// Gives the menu's accessible title; unknown menu ids get an empty title.
std::string MenuTitleOf(UINT menuId)
{
    switch (menuId) {
    case ID_TRAY_MENU: return TextOf(AccessibleText::TrayMenu);
    case ID_FRAME_MENU: return TextOf(AccessibleText::FrameMenu);
    case ID_MORE_MENU: return TextOf(AccessibleText::MoreFunctions);
    default: return {};
    }
}

PopupMenuRequest MenuRequestFor(const MenuResource& menu, POINT screenPoint, HWND owner, UINT flags)
{
    // Requests built from a resource mark no default item.
    return PopupMenuRequest{menu.items, std::nullopt, screenPoint, flags, owner, MenuTitleOf(menu.id)};
}

} // namespace telvara
