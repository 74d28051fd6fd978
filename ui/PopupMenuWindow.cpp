// The pop-up menu window: layout, frame and shadow, mouse and keyboard, and the nested loop.
#include "ui/PopupMenuWindow.h"

#include <algorithm>

#include "diag/Report.h"
#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/display/DisplayGeometry.h"
#include "platform/shell/WindowShell.h"
#include "ui/menu/GradientFill.h"
#include "ui/menu/MenuChar.h"
#include "ui/menu/MenuItemPainter.h"
#include "ui/menu/MenuMetrics.h"
#include "ui/menu/MenuShadow.h"

namespace telvara {

// Items are measured once here. m_itemTops holds each item's top plus one final end value, so item
// i spans m_itemTops[i] to m_itemTops[i + 1]. For example, items 20, 8 and 20 tall with frame
// width f give tops f, f + 20, f + 28 and f + 48. The size adds the frame on both sides but the
// shadow only once, on the right and bottom.
PopupMenuWindow::PopupMenuWindow(const Menu& menu, const MenuSettings& settings, const SystemColours& colours)
    : m_menu(menu), m_settings(settings), m_palette(MakeMenuPalette(colours))
{
    PrepareMenu(m_menu, m_font);
    int top = kMenuFrameWidth;
    for (const MenuItem& item : m_menu.items) {
        const Size size = MeasureMenuItem(item.itemData);
        m_itemTops.push_back(top);
        top += size.height;
        m_itemWidth = std::max(m_itemWidth, size.width);
    }
    m_itemTops.push_back(top);
    m_size = {m_itemWidth + 2 * kMenuFrameWidth + kMenuShadowSize, top + kMenuFrameWidth + kMenuShadowSize};

    // ref_sink takes the new window's floating reference, so m_widget owns it until the destructor
    // destroys it.
    m_widget.reset(GTK_WIDGET(g_object_ref_sink(gtk_window_new(GTK_WINDOW_POPUP))));
    gtk_window_set_type_hint(GTK_WINDOW(m_widget.get()), GDK_WINDOW_TYPE_HINT_POPUP_MENU);
    gtk_widget_set_app_paintable(m_widget.get(), TRUE);
    gtk_window_set_default_size(GTK_WINDOW(m_widget.get()), m_size.width, m_size.height);
    gtk_widget_set_size_request(m_widget.get(), m_size.width, m_size.height);
    gtk_widget_add_events(m_widget.get(), GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                              GDK_KEY_PRESS_MASK);
    GdkScreen* screen = gtk_widget_get_screen(m_widget.get());
    // If no system visual is found, m_bitsPerPixel keeps its initial value.
    if (GdkVisual* visual = gdk_screen_get_system_visual(screen))
        m_bitsPerPixel = gdk_visual_get_depth(visual);
    // Every handler gets this as its data, which is what lets the destructor disconnect them all
    // by that pointer.
    g_signal_connect(m_widget.get(), "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(m_widget.get(), "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(m_widget.get(), "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(m_widget.get(), "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(m_widget.get(), "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(m_widget.get(), "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
    g_signal_connect(m_widget.get(), "window-state-event", G_CALLBACK(OnWindowState), this);

    // A child without a window of its own: the window keeps drawing and taking the input.
    m_area = NewAccessibleDrawingArea();
    gtk_widget_set_has_window(m_area, FALSE);
    gtk_container_add(GTK_CONTAINER(m_widget.get()), m_area);
    gtk_widget_show(m_area);
    // The accessible area reads the items back through AccessibleParts and activates them through
    // ActivatePart.
    m_access = std::make_unique<AccessibleArea>(m_area, AreaRole::Menu, std::string());
    m_access->SetSource(this);
}

PopupMenuWindow::~PopupMenuWindow()
{
    // The callback is dropped first, so closing a menu that is being destroyed does not call back
    // into code that may already be gone. Close still releases the grabs.
    m_done = nullptr;
    if (m_open)
        Close(0);
    m_access.reset();
    g_signal_handlers_disconnect_by_data(m_widget.get(), this);
    gtk_widget_destroy(m_widget.get());
}

Rect PopupMenuWindow::ItemRect(int index) const
{
    // An out-of-range index gives an empty rectangle. Otherwise the rectangle runs from the left
    // frame edge across the widest item's width.
    if (index < 0 || index >= static_cast<int>(m_menu.items.size()))
        return {};
    return {kMenuFrameWidth, m_itemTops[index], kMenuFrameWidth + m_itemWidth, m_itemTops[index + 1]};
}

int PopupMenuWindow::ItemAt(int x, int y) const
{
    for (int i = 0; i < static_cast<int>(m_menu.items.size()); ++i) {
        const Rect r = ItemRect(i);
        // A point over a separator, the frame or the shadow gives -1, which clears the selection
        // on hover.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return m_menu.items[i].Is(kMenuSeparator) ? -1 : i;
    }
    return -1;
}

bool PopupMenuWindow::Choosable(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_menu.items.size()))
        return false;
    const MenuItem& item = m_menu.items[index];
    // Entries with kMenuPopup cannot be chosen, because this window opens no submenus.
    return !item.Is(kMenuSeparator) && !item.Is(kMenuDisabled) && !item.Is(kMenuPopup);
}

void PopupMenuWindow::Select(int index)
{
    // Re-selecting the same index neither redraws nor raises an accessibility change.
    if (index == m_selected)
        return;
    m_selected = index;
    gtk_widget_queue_draw(m_widget.get());
    m_access->Changed();
}

void PopupMenuWindow::Activate(int index)
{
    // Choosing a non-choosable index does nothing, and the menu stays open.
    if (Choosable(index))
        Close(m_menu.items[index].id);
}

// Selection wraps around: with 5 items, stepping down from index 4 lands on index 0. From no
// selection, Down starts at the first item and Up at the last. Only separators are skipped, so
// disabled items can be highlighted. After count tries a menu of only separators keeps its
// selection, and an empty menu does nothing.
void PopupMenuWindow::MoveSelection(int step)
{
    const int count = static_cast<int>(m_menu.items.size());
    int index = m_selected;
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (!m_menu.items[index].Is(kMenuSeparator)) {
            Select(index);
            return;
        }
    }
}

bool PopupMenuWindow::HandleKey(guint keyval)
{
    switch (keyval) {
    // Escape closes the menu with command 0, the same result as any dismissal.
    case GDK_KEY_Escape: Close(0); return true;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: MoveSelection(-1); return true;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: MoveSelection(1); return true;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    // Activate with no selection (-1) does nothing, because Choosable rejects -1.
    case GDK_KEY_space: Activate(m_selected); return true;
    default: break;
    }
    const uint32_t character = gdk_keyval_to_unicode(keyval);
    if (const uint32_t result = MenuChar(character, kMenuCharPopup, m_menu)) {
        // A nonzero MenuChar result carries the matching item's position in its low 16 bits. A
        // disabled match is selected but not chosen.
        const int position = static_cast<int>(result & 0xFFFF);
        Select(position);
        Activate(position);
        return true;
    }
    // Returning false lets GTK pass the key on.
    return false;
}

void PopupMenuWindow::HandleMotion(int x, int y)
{
    const int index = ItemAt(x, y);
    // Moving over a real item arms the menu, so a release after that point can choose.
    if (index >= 0)
        m_armed = true;
    Select(index);
}

void PopupMenuWindow::HandlePress(int x, int y)
{
    // A press outside the frame, including on the shadow band, closes the menu with 0. Coordinates
    // are relative to the menu window and arrive here already converted by OnButton.
    if (x < 0 || y < 0 || x >= m_size.width - kMenuShadowSize || y >= m_size.height - kMenuShadowSize) {
        Close(0);
        return;
    }
    m_armed = true;
    Select(ItemAt(x, y));
}

void PopupMenuWindow::HandleRelease(int x, int y)
{
    // The release of the click that opened the menu chooses nothing.
    if (!m_armed)
        return;
    // A release over a separator, the frame or outside the menu chooses nothing and leaves the
    // menu open.
    const int index = ItemAt(x, y);
    if (index >= 0)
        Activate(index);
}

void PopupMenuWindow::SetAccessibleName(const std::string& name)
{
    m_access->SetName(name);
}

std::vector<AccessiblePart> PopupMenuWindow::AccessibleParts() const
{
    std::vector<AccessiblePart> parts;
    // There is one part per item, in item order. Separators carry only their role and rectangle.
    for (int i = 0; i < static_cast<int>(m_menu.items.size()); ++i) {
        const MenuItem& item = m_menu.items[i];
        AccessiblePart part;
        part.rect = ItemRect(i);
        if (item.Is(kMenuSeparator)) {
            part.role = AccessibleRole::Separator;
        } else {
            part.role = item.Is(kMenuChecked) ? AccessibleRole::CheckMenuItem : AccessibleRole::MenuItem;
            part.name = SpokenMenuText(item.text);
            part.sensitive = !item.Is(kMenuDisabled);
            part.checked = item.Is(kMenuChecked);
            part.isDefault = item.Is(kMenuDefault);
            part.focused = i == m_selected;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

bool PopupMenuWindow::ActivatePart(std::size_t index)
{
    const int i = static_cast<int>(index);
    // Returns false when the menu is closed or the item cannot be chosen, so assistive tools get
    // no false success.
    if (!m_open || !Choosable(i))
        return false;
    Select(i);
    Activate(i);
    return true;
}

void PopupMenuWindow::Paint(cairo_t* cr) const
{
    // The shadow band on the right and bottom is excluded; it comes from the background copy that
    // OnDraw paints first.
    const int width = m_size.width - kMenuShadowSize;
    const int height = m_size.height - kMenuShadowSize;
    const MenuLook look{m_palette, m_settings, m_font, m_bitsPerPixel, true};
    for (int i = 0; i < static_cast<int>(m_menu.items.size()); ++i) {
        MenuItemState state;
        state.selected = i == m_selected;
        DrawMenuItem(cr, m_menu.items[i], ItemRect(i), state, look);
    }
    // Each outline is four 1-pixel bars at the given inset. The items are painted first, so the
    // three rings at insets 0, 1 and 2 overlap any item pixels that reach into the frame.
    auto outline = [&](int inset, ColourRef colour) {
        const Rect r{inset, inset, width - inset, height - inset};
        FillSolid(cr, {r.left, r.top, r.right, r.top + 1}, colour);
        FillSolid(cr, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
        FillSolid(cr, {r.left, r.top, r.left + 1, r.bottom}, colour);
        FillSolid(cr, {r.right - 1, r.top, r.right, r.bottom}, colour);
    };
    outline(0, m_palette.system.darkShadow);
    outline(1, m_palette.innerFrame);
    outline(2, m_palette.innerFrame);
}

void PopupMenuWindow::PrepareBackground(ScreenUnder screen, int x, int y)
{
    // The shadow darkens a copy of what lies under the menu, taken before the menu appears.
    m_background = MakeImageSurface(m_size.width, m_size.height);
    // If the surface cannot be made, m_background stays empty and OnDraw paints only the items and
    // frame.
    if (!m_background)
        return;
    ContextPtr cr(cairo_create(m_background.get()));
    GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(m_widget.get()));
    // When the screen is not readable, or no copy can be taken, the background is plain white.
    GObjectPtr<GdkPixbuf> under(root && screen == ScreenUnder::Readable
                                    ? gdk_pixbuf_get_from_window(root, x, y, m_size.width, m_size.height)
                                    : nullptr);
    if (under) {
        gdk_cairo_set_source_pixbuf(cr.get(), under.get(), 0, 0);
    } else {
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
    }
    cairo_paint(cr.get());
    // The drawing context is released before the shadow pass works on the same surface.
    cr.reset();
    ApplyMenuShadow(m_background.get());
}

// Returns false whenever the caller should fall back to screen-point placement: when the shell
// lets the client place windows, when there is no realized top-level window, when no placement is
// found, or when the shell refuses the anchor.
bool PopupMenuWindow::AnchorToParent(int x, int y, GtkWidget* parent)
{
    WindowShell& shell = CurrentWindowShell();
    GtkWidget* top = parent != nullptr ? gtk_widget_get_toplevel(parent) : nullptr;
    if (shell.ClientPlacesWindows() || top == nullptr || !GTK_IS_WINDOW(top) || !gtk_widget_get_realized(top))
        return false;
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    const std::optional<PopupPlacement> placement = MenuPlacementAt(
        x, y, originX, originY, gtk_widget_get_allocated_width(top), gtk_widget_get_allocated_height(top));
    if (!placement || !shell.AnchorPopup(GTK_WINDOW(m_widget.get()), GTK_WINDOW(top), *placement))
        return false;
    // What lies under the menu is the compositor's: the shadow darkens a plain field instead.
    PrepareBackground(ScreenUnder::Unknown, 0, 0);
    Report(ReportLevel::Trace, "menu: a pop-up of its window at %d,%d\n", placement->anchor.left,
           placement->anchor.top);
    return true;
}

void PopupMenuWindow::MoveToScreenPoint(int x, int y)
{
    // The menu is only moved if the point lies on a known monitor. Right overflow shifts it left
    // (for example, right edge 1920, width 150, x 1850 gives 1770). Bottom overflow flips it above
    // the point (bottom 1080, height 200, y 1000 gives 800). Both results are kept within the
    // monitor's left and top.
    if (const std::optional<MonitorGeometry> monitor = CurrentDisplayGeometry().MonitorAt(x, y)) {
        const Rect& area = monitor->bounds;
        if (x + m_size.width > area.right)
            x = std::max(area.left, area.right - m_size.width);
        if (y + m_size.height > area.bottom)
            y = std::max(area.top, y - m_size.height);
    }
    // The screen under the final position is copied before the menu is moved and shown, so the
    // copy does not include the menu itself.
    PrepareBackground(ScreenUnder::Readable, x, y);
    gtk_window_move(GTK_WINDOW(m_widget.get()), x, y);
}

void PopupMenuWindow::Popup(int x, int y, ResultCallback done, GtkWidget* parent)
{
    // Re-opening an open menu first closes it, which calls the previous callback with 0 before the
    // new one is stored.
    if (m_open)
        Close(0);
    m_done = std::move(done);
    GdkDisplay* display = gtk_widget_get_display(m_widget.get());
    m_selected = -1;
    m_armed = false;
    // Selection and arming are reset before positioning, so the click that opened the menu cannot
    // choose an item on release.
    if (!AnchorToParent(x, y, parent))
        MoveToScreenPoint(x, y);
    gtk_widget_show(m_widget.get());
    m_open = true;
    // The toolkit hands the menu the keys of the client's other windows as well: a compositor may
    // keep the keyboard focus on the parent window while its pop-up is open.
    gtk_grab_add(m_widget.get());

    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkWindow* window = gtk_widget_get_window(m_widget.get());
    // A failed seat grab is only reported; the menu stays open with the GTK grab alone.
    if (seat && window &&
        gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL, FALSE, nullptr, nullptr, nullptr, nullptr) ==
            GDK_GRAB_SUCCESS) {
        m_grabbedSeat = seat;
    } else {
        Report(ReportLevel::Trace, "menu: the pointer and keyboard could not be grabbed\n");
    }
}

void PopupMenuWindow::Close(int command)
{
    // Closing twice does nothing, and only the first close calls the callback.
    if (!m_open)
        return;
    m_open = false;
    gtk_grab_remove(m_widget.get());
    if (m_grabbedSeat) {
        gdk_seat_ungrab(m_grabbedSeat);
        m_grabbedSeat = nullptr;
    }
    gtk_widget_hide(m_widget.get());
    Report(ReportLevel::Trace, "menu: closed with command %d\n", command);
    // The callback is taken out before it runs, so a callback that reopens the menu keeps the new
    // callback it sets.
    if (ResultCallback done = std::move(m_done)) {
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
        m_done = nullptr;
        done(command);
    }
}

gboolean PopupMenuWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* self = static_cast<PopupMenuWindow*>(data);
    return Guarded("menu: paint failed", TRUE, [&] {
        // The SOURCE operator copies the background with its alpha, replacing whatever the window
        // held. OVER is then restored so the items blend normally.
        if (self->m_background) {
            cairo_set_source_surface(cr, self->m_background.get(), 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        }
        self->Paint(cr);
        return TRUE;
    });
}

gboolean PopupMenuWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer data)
{
    // HandleKey's result is returned, so keys it ignores can propagate.
    return Guarded("menu: key handler failed", TRUE,
                   [&] { return static_cast<PopupMenuWindow*>(data)->HandleKey(event->keyval); });
}

gboolean PopupMenuWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    Guarded("menu: pointer motion handler failed", [&] {
        static_cast<PopupMenuWindow*>(data)->HandleMotion(static_cast<int>(event->x), static_cast<int>(event->y));
    });
    return TRUE;
}

gboolean PopupMenuWindow::OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<PopupMenuWindow*>(data);
    // The grab reports every click to the menu; any that names another window is made relative to it.
    int x = static_cast<int>(event->x);
    int y = static_cast<int>(event->y);
    // A click delivered for another window is converted through root coordinates: its x_root minus
    // the menu window's screen origin.
    if (event->window != gtk_widget_get_window(widget)) {
        int originX = 0;
        int originY = 0;
        gdk_window_get_origin(gtk_widget_get_window(widget), &originX, &originY);
        x = static_cast<int>(event->x_root) - originX;
        y = static_cast<int>(event->y_root) - originY;
    }
    Guarded("menu: button handler failed", [&] {
        if (event->type == GDK_BUTTON_PRESS)
            self->HandlePress(x, y);
        else if (event->type == GDK_BUTTON_RELEASE)
            self->HandleRelease(x, y);
    });
    return TRUE;
}

gboolean PopupMenuWindow::OnGrabBroken(GtkWidget*, GdkEvent*, gpointer data)
{
    auto* self = static_cast<PopupMenuWindow*>(data);
    // The seat is cleared before Close, so Close does not try to ungrab a grab that is already
    // gone.
    self->m_grabbedSeat = nullptr;
    Guarded("menu: close on a broken grab failed", [&] { self->Close(0); });
    return TRUE;
}

gboolean PopupMenuWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data)
{
    // A compositor dismisses a pop-up (a click outside, another window taking the seat) by
    // withdrawing it; the menu closes as it does on a click outside.
    auto* self = static_cast<PopupMenuWindow*>(data);
    // The menu closes only when the withdrawn flag has just turned on while it is open.
    if ((event->changed_mask & GDK_WINDOW_STATE_WITHDRAWN) != 0 &&
        (event->new_window_state & GDK_WINDOW_STATE_WITHDRAWN) != 0 && self->m_open) {
        Guarded("menu: close on a withdrawn window failed", [&] { self->Close(0); });
    }
    // Returning FALSE lets other handlers see the state change.
    return FALSE;
}

// Runs the menu in a nested main loop and returns the chosen command, or 0 if it was dismissed.
// The callback captures locals by reference; they live until the window is destroyed on return.
int RunPopupMenu(const Menu& menu, int x, int y, GtkWidget* parent, const std::string& name)
{
    PopupMenuWindow window(menu);
    window.SetAccessibleName(name);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int result = 0;
    window.Popup(
        x, y,
        [&](int command) {
            result = command;
            g_main_loop_quit(loop);
        },
        parent);
    // If the menu is already closed by the time Popup returns, the loop is skipped, since no
    // callback would ever quit it.
    if (window.IsOpen())
        g_main_loop_run(loop);
    g_main_loop_unref(loop);
    return result;
}

} // namespace telvara
