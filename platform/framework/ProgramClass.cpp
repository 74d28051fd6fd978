// The program's name and class on the desktop.
#include "platform/framework/ProgramClass.h"

#include <gtk/gtk.h>

#include <string>

namespace telvara {

void SetProgramClass(std::string_view appId)
{
    const std::string id(appId);
    // GTK names X11 windows after the program name and class and Wayland toplevels after the
    // program name; by default both come from the executable's file name.
    g_set_prgname(id.c_str());
    gdk_set_program_class(id.c_str());
    gtk_window_set_default_icon_name(id.c_str());
}

} // namespace telvara
