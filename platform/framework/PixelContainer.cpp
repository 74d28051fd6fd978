// A GtkFixed subclass that asks for no space of its own.
#include "platform/framework/PixelContainer.h"

extern "C" {

typedef struct {
    GtkFixed parent;
} TelvaraPixelContainer;

typedef struct {
    GtkFixedClass parentClass;
} TelvaraPixelContainerClass;

// Generates telvara_pixel_container_get_type, which PixelContainerNew calls; the type registers on
// that first call.
G_DEFINE_TYPE(TelvaraPixelContainer, telvara_pixel_container, GTK_TYPE_FIXED)

static void telvara_pixel_container_zero_size(GtkWidget*, gint* minimum, gint* natural)
{
    *minimum = 0;
    *natural = 0;
}

static void telvara_pixel_container_class_init(TelvaraPixelContainerClass* klass)
{
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    // Minimum and natural width and height are both 0, so children placed inside never raise the
    // container's request.
    widgetClass->get_preferred_width = telvara_pixel_container_zero_size;
    widgetClass->get_preferred_height = telvara_pixel_container_zero_size;
}

static void telvara_pixel_container_init(TelvaraPixelContainer* self)
{
    // The container gets its own GdkWindow, which a GtkFixed lacks by default.
    gtk_widget_set_has_window(GTK_WIDGET(self), TRUE);
}

} // extern "C"

namespace telvara {

GtkWidget* PixelContainerNew()
{
    return GTK_WIDGET(g_object_new(telvara_pixel_container_get_type(), nullptr));
}

} // namespace telvara
