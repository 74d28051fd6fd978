// The choice of the display-geometry backend: GTK unless a test installed another.
#include "platform/display/DisplayGeometry.h"

#include "platform/display/gtk/GtkDisplayGeometry.h"

namespace telvara {

namespace {

DisplayGeometry*& Installed()
{
    static DisplayGeometry* service = nullptr;
    return service;
}

DisplayGeometry& Default()
{
    static GtkDisplayGeometry service;
    return service;
}

} // namespace

DisplayGeometry& CurrentDisplayGeometry()
{
    return Installed() != nullptr ? *Installed() : Default();
}

DisplayGeometry* SetDisplayGeometry(DisplayGeometry* service)
{
    DisplayGeometry* previous = Installed();
    Installed() = service;
    return previous != nullptr ? previous : &Default();
}

} // namespace telvara
