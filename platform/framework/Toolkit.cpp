// Starting GTK.
#include "platform/framework/Toolkit.h"

#include <gtk/gtk.h>

namespace telvara {

bool StartToolkit(int& argc, char**& argv)
{
    return gtk_init_check(&argc, &argv) != FALSE;
}

} // namespace telvara
