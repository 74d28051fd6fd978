// The tray icon on GtkStatusIcon (XEmbed system trays).
#pragma once

#include <gtk/gtk.h>

#include "platform/GObjectHolders.h"
#include "platform/tray/StatusIcon.h"

namespace telvara {

// StatusIcon on a GtkStatusIcon. Copying is deleted because the icon's signal handlers carry this
// object's address.
class GtkStatusIconBackend : public StatusIcon {
public:
    GtkStatusIconBackend() = default;
    ~GtkStatusIconBackend() override;
    GtkStatusIconBackend(const GtkStatusIconBackend&) = delete;
    GtkStatusIconBackend& operator=(const GtkStatusIconBackend&) = delete;

    bool Add(GdkPixbuf* icon, const std::string& tooltip) override;
    bool Remove() override;
    bool IsEmbedded() const override;
    std::optional<Rect> Geometry() const override;

private:
    static gboolean OnButtonPress(GtkStatusIcon*, GdkEventButton* event, gpointer self);
    static gboolean OnButtonRelease(GtkStatusIcon*, GdkEventButton* event, gpointer self);
    static void OnEmbeddedChanged(GObject*, GParamSpec*, gpointer self);

    // Null until the first successful Add, and again after Remove.
    GObjectPtr<GtkStatusIcon> m_icon;
    // The embedding state last raised to listeners; notifications that do not change it are
    // dropped.
    bool m_wasEmbedded = false;
};

} // namespace telvara
