// A GtkFixed whose own size request is zero, so children placed by pixel never force the
// window that holds them to grow.
#pragma once

#include <gtk/gtk.h>

namespace telvara {

// Creates a floating container with its own GdkWindow (it receives input and clips its
// children to its allocation).
GtkWidget* PixelContainerNew();

} // namespace telvara
