// The tray's own icon drawn in code, for when no icon file is at hand.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace telvara {

// A plain size x size icon; the caller owns the reference.
GdkPixbuf* CreateFallbackTrayPixbuf(int size);

} // namespace telvara
