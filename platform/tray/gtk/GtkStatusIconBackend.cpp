// GtkStatusIcon backend; GtkStatusIcon is deprecated but is what XEmbed trays understand, so
// its deprecation warnings are silenced here only.
#include "platform/tray/gtk/GtkStatusIconBackend.h"

#include "diag/Report.h"
#include "platform/CairoHolders.h"
#include "platform/framework/CallbackGuard.h"

G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace telvara {

// Remove disconnects this object's handlers before the icon is released, so no signal reaches a
// destroyed backend.
GtkStatusIconBackend::~GtkStatusIconBackend()
{
    Remove();
}

// Returns false without touching the icon when no default GDK display is open. The first
// successful call creates the icon and connects its three handlers with this as data. Later calls
// only replace the image when one is given, so a null icon keeps the current picture. Tooltip and
// visibility are set on every call.
bool GtkStatusIconBackend::Add(GdkPixbuf* icon, const std::string& tooltip)
{
    if (gdk_display_get_default() == nullptr) {
        return false;
    }
    if (m_icon == nullptr) {
        m_icon.reset(icon != nullptr ? gtk_status_icon_new_from_pixbuf(icon) : gtk_status_icon_new());
        g_signal_connect(m_icon.get(), "button-press-event", G_CALLBACK(OnButtonPress), this);
        g_signal_connect(m_icon.get(), "button-release-event", G_CALLBACK(OnButtonRelease), this);
        g_signal_connect(m_icon.get(), "notify::embedded", G_CALLBACK(OnEmbeddedChanged), this);
    } else if (icon != nullptr) {
        gtk_status_icon_set_from_pixbuf(m_icon.get(), icon);
    }
    gtk_status_icon_set_tooltip_text(m_icon.get(), tooltip.c_str());
    gtk_status_icon_set_visible(m_icon.get(), TRUE);
    return true;
}

bool GtkStatusIconBackend::Remove()
{
    if (m_icon == nullptr) {
        return false;
    }
    // Handlers are disconnected before the icon is hidden and released, so an embedding change
    // caused by hiding it is not raised to listeners.
    g_signal_handlers_disconnect_by_data(m_icon.get(), this);
    gtk_status_icon_set_visible(m_icon.get(), FALSE);
    m_icon.reset();
    // Cleared so that, after the next Add, the tray taking the new icon raises Embedded again.
    m_wasEmbedded = false;
    return true;
}

bool GtkStatusIconBackend::IsEmbedded() const
{
    return m_icon != nullptr && gtk_status_icon_is_embedded(m_icon.get());
}

std::optional<Rect> GtkStatusIconBackend::Geometry() const
{
    GdkRectangle area{};
    // No icon, or GTK could not report the icon's area.
    if (m_icon == nullptr || !gtk_status_icon_get_geometry(m_icon.get(), nullptr, &area, nullptr)) {
        return std::nullopt;
    }
    return Rect::FromSize(area.x, area.y, area.width, area.height);
}

gboolean GtkStatusIconBackend::OnButtonPress(GtkStatusIcon*, GdkEventButton* event, gpointer self)
{
    // Only a left double-click is handled. GTK delivers the two single presses first, and those,
    // like presses of other buttons, return FALSE for default handling.
    if (event->type != GDK_2BUTTON_PRESS || event->button != 1)
        return FALSE;
    return Guarded("tray double-click handler failed", FALSE, [&] {
        static_cast<GtkStatusIconBackend*>(self)->Raise(StatusIconEvent::LeftDoubleClick);
        return TRUE;
    });
}

gboolean GtkStatusIconBackend::OnButtonRelease(GtkStatusIcon*, GdkEventButton* event, gpointer self)
{
    // Any release of the right button raises RightButtonUp. TRUE stops further handling; FALSE is
    // the fallback if the handler fails.
    if (event->button != 3)
        return FALSE;
    return Guarded("tray right-button handler failed", FALSE, [&] {
        static_cast<GtkStatusIconBackend*>(self)->Raise(StatusIconEvent::RightButtonUp);
        return TRUE;
    });
}

void GtkStatusIconBackend::OnEmbeddedChanged(GObject*, GParamSpec*, gpointer self)
{
    auto* backend = static_cast<GtkStatusIconBackend*>(self);
    Guarded("tray embedding handler failed", [&] {
        const bool embedded = backend->IsEmbedded();
        // notify::embedded can arrive without a change of state. Comparing with m_wasEmbedded
        // raises one event per real change, starting from not embedded.
        if (embedded != backend->m_wasEmbedded) {
            backend->m_wasEmbedded = embedded;
            backend->Raise(embedded ? StatusIconEvent::Embedded : StatusIconEvent::Unembedded);
        }
    });
}

} // namespace telvara

G_GNUC_END_IGNORE_DEPRECATIONS
