// The GTK drawing area behind a sprite window: messages, painting and mouse input.
#include "ui/window/GtkSpriteWindow.h"

#include <cstdio>

#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"
#include "ui/window/kw_wnd2.h"

namespace telvara {

namespace {

// Only the left button is reported; other button masks in the state are dropped, so a motion with
// just the right button held gives 0.
unsigned KeyFlags(guint state)
{
    return (state & GDK_BUTTON1_MASK) ? kMouseLeftButton : 0u;
}

} // namespace

GtkSpriteWindow::GtkSpriteWindow(kw_wnd2& window) : m_window(window)
{
    // g_object_ref_sink turns the new widget's floating reference into a normal one, which
    // m_widget then holds, so the widget does not depend on a container to stay alive.
    m_widget.reset(GTK_WIDGET(g_object_ref_sink(NewAccessibleDrawingArea())));
    // A drawing area gets no button or motion events unless these masks are added; without them
    // OnButton and OnMotion are never called.
    gtk_widget_add_events(m_widget.get(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    // Every handler gets this object as user data, which is what the destructor's
    // disconnect-by-data call matches on.
    g_signal_connect(m_widget.get(), "realize", G_CALLBACK(OnRealize), this);
    g_signal_connect(m_widget.get(), "size-allocate", G_CALLBACK(OnSizeAllocate), this);
    g_signal_connect(m_widget.get(), "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
    g_signal_connect(m_widget.get(), "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(m_widget.get(), "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(m_widget.get(), "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(m_widget.get(), "motion-notify-event", G_CALLBACK(OnMotion), this);
}

GtkSpriteWindow::~GtkSpriteWindow()
{
    // The accessible area was built on the widget, so it is released first, while the widget still
    // exists.
    m_access.reset();
    // A pending idle source would otherwise call OnIdle with a pointer to the destroyed object.
    if (m_idleSource)
        g_source_remove(m_idleSource);
    // Removes every handler connected with this object as data, so a signal on a widget still
    // referenced elsewhere cannot reach the freed object.
    g_signal_handlers_disconnect_by_data(m_widget.get(), this);
}

void GtkSpriteWindow::PostMessage(unsigned message, uintptr_t wParam, intptr_t lParam)
{
    // Messages are batched: a nonzero m_idleSource means a callback is already pending, so three
    // posts before it runs cost one OnIdle that dispatches all three in order.
    m_queue.push_back({message, wParam, lParam});
    // Redraws run before GTK lays out and paints the next frame.
    if (!m_idleSource)
        m_idleSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE + 10, OnIdle, this, nullptr);
}

std::optional<Point> GtkSpriteWindow::CursorPosition() const
{
    // Before the widget is realized it has no GdkWindow, and the position cannot be known.
    GdkWindow* window = gtk_widget_get_window(m_widget.get());
    if (!window)
        return std::nullopt;
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return std::nullopt;
    int x = 0;
    int y = 0;
    // Coordinates are relative to the widget's own GdkWindow, which makes them client coordinates.
    gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
    return Point{x, y};
}

void GtkSpriteWindow::PresentRects(const std::vector<Rect>& rects)
{
    // Only queues the areas; the actual copy happens when GTK emits draw and OnDraw runs.
    for (const Rect& rect : rects)
        gtk_widget_queue_draw_area(m_widget.get(), rect.left, rect.top, rect.Width(), rect.Height());
    // What is drawn changed: a part may have moved, appeared, gone or changed its state.
    AccessiblePartsChanged();
}

void GtkSpriteWindow::SetAccessibleParts(AccessiblePartSource* source, const std::string& name)
{
    // With no area yet and a null source nothing is created; a null source on an existing area
    // keeps the area but sets its source to null.
    if (!m_access && source == nullptr)
        return;
    // The area is created on the first non-null source; the name is given at construction here and
    // through SetName afterwards.
    if (!m_access)
        m_access = std::make_unique<AccessibleArea>(m_widget.get(), AreaRole::Panel, name);
    else
        m_access->SetName(name);
    m_access->SetSource(source);
}

void GtkSpriteWindow::AccessiblePartsChanged()
{
    if (m_access)
        m_access->Changed();
}

int GtkSpriteWindow::ScaleFactor() const
{
    return gtk_widget_get_scale_factor(m_widget.get());
}

gboolean GtkSpriteWindow::OnIdle(gpointer data)
{
    auto* self = static_cast<GtkSpriteWindow*>(data);
    // Cleared before dispatching so that a message posted by a handler schedules a new idle source
    // instead of waiting on this finished one.
    self->m_idleSource = 0;
    std::deque<Message> batch;
    // Swapping empties m_queue first, so messages posted during dispatch land in the next batch
    // and never change the deque being iterated.
    batch.swap(self->m_queue);
    for (const Message& message : batch)
        self->Dispatch(message);
    // The source is one-shot; PostMessage adds a new one when the next message arrives.
    return G_SOURCE_REMOVE;
}

void GtkSpriteWindow::Dispatch(const Message& message)
{
    // Formatted without allocating: the redraw request passes here for every frame.
    char failure[48];
    // The longest result is 31 characters plus at most 10 digits, so 48 bytes always hold it
    // untruncated.
    std::snprintf(failure, sizeof failure, "sprite window: message %u failed", message.message);
    Guarded(failure, [&] {
        // The redraw message always goes to the window, with wParam passed on unchanged; other
        // messages are dropped while no handler is set.
        if (message.message == kRedrawMessage)
            m_window.OnRedraw(message.wParam);
        else if (m_handler)
            m_handler(message.message, message.wParam, message.lParam);
    });
}

void GtkSpriteWindow::OnRealize(GtkWidget*, gpointer data)
{
    auto* self = static_cast<GtkSpriteWindow*>(data);
    Guarded("sprite window: realize failed", [&] {
        // OnCreate returning 0 means success; m_created then gates the scale-change handler.
        self->m_created = self->m_window.OnCreate(self) == 0;
        if (!self->m_created) {
            Report(ReportLevel::Trace, "sprite window: the renderer could not attach to the window\n");
            return;
        }
        // The widget may have been given its size before it was realized; the back buffer follows it now.
        GtkAllocation allocation;
        gtk_widget_get_allocation(self->m_widget.get(), &allocation);
        // An allocation of 1 pixel or less in either direction is not passed on as a size.
        if (allocation.width > 1 && allocation.height > 1)
            self->m_window.OnSize(allocation.width, allocation.height);
    });
}

void GtkSpriteWindow::OnSizeAllocate(GtkWidget*, GdkRectangle* allocation, gpointer data)
{
    auto* self = static_cast<GtkSpriteWindow*>(data);
    // Every allocation is forwarded, including ones that arrive before realize or after a failed
    // creation.
    Guarded("sprite window: size change failed", [&] { self->m_window.OnSize(allocation->width, allocation->height); });
}

// A window moved to a monitor of another scale gets a back buffer of that monitor's resolution.
void GtkSpriteWindow::OnScaleChanged(GtkWidget*, GParamSpec*, gpointer data)
{
    auto* self = static_cast<GtkSpriteWindow*>(data);
    Guarded("sprite window: scale change failed", [&] {
        // Without a successful creation there is no back buffer to rebuild.
        if (!self->m_created)
            return;
        GtkAllocation allocation;
        gtk_widget_get_allocation(self->m_widget.get(), &allocation);
        // The logical size is sent again unchanged so the back buffer is rebuilt, then the whole
        // widget is queued for repainting at the new resolution.
        self->m_window.OnSize(allocation.width, allocation.height);
        gtk_widget_queue_draw(self->m_widget.get());
    });
}

gboolean GtkSpriteWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* self = static_cast<GtkSpriteWindow*>(data);
    // Returning TRUE from a draw handler stops later handlers from painting over the result.
    return Guarded("sprite window: paint failed", TRUE, [&] {
        // The window receives this draw's cairo context before OnPaint runs; the two calls keep
        // that order.
        self->m_window.OnPrintClient(cr);
        self->m_window.OnPaint();
        return TRUE;
    });
}

gboolean GtkSpriteWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<GtkSpriteWindow*>(data);
    // Only the primary button is handled; returning FALSE without a handler lets the event
    // propagate.
    if (event->button != GDK_BUTTON_PRIMARY || !self->m_handler)
        return FALSE;
    const bool down = event->type == GDK_BUTTON_PRESS;
    // GTK's extra double- and triple-click press types are ignored, since each click also arrives
    // as a plain press.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return FALSE;
    // The state of a press event is the state before it; the flags describe the state after.
    const unsigned flags = down ? kMouseLeftButton : 0u;
    // Example: a press at (10.7, 20.2) sends kWmLButtonDown with wParam 1 and lParam 0x0014000A;
    // coordinates are truncated toward zero, and x = -3 is stored as 0xFFFD, which PointFromParam
    // reads back as -3.
    self->Dispatch({down ? kWmLButtonDown : kWmLButtonUp, flags,
                    MakePointParam(static_cast<int>(event->x), static_cast<int>(event->y))});
    return TRUE;
}

gboolean GtkSpriteWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data)
{
    auto* self = static_cast<GtkSpriteWindow*>(data);
    // Returning TRUE marks the motion as handled; without a handler it propagates.
    if (!self->m_handler)
        return FALSE;
    self->Dispatch(
        {kWmMouseMove, KeyFlags(event->state), MakePointParam(static_cast<int>(event->x), static_cast<int>(event->y))});
    return TRUE;
}

} // namespace telvara
