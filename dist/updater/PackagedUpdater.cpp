// The updater of a system-wide installation: updates come through the package manager, so it
// changes nothing and, when the user asked for a check, says where updates come from.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/locale/Translation.h"

namespace {

// The client starts its updater with ("vlxn", version, "normal", program name, then "true" for
// the check at start-up or "false" "false" "false" for a check the user asked for).
struct UpdaterArguments {
    std::string version;
    bool askedByUser = false;
};

UpdaterArguments ParseArguments(int argc, char** argv)
{
    UpdaterArguments arguments;
    if (argc > 2)
        arguments.version = argv[2];
    arguments.askedByUser = argc > 5 && std::string_view(argv[5]) == "false";
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    telvara::StartTranslation();
    const UpdaterArguments arguments = ParseArguments(argc, argv);
    // The check at every start has nothing to tell: the package manager already knows.
    if (!arguments.askedByUser)
        return 0;
    g_set_prgname("com.telvara.Telvara");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "telvaupdate: %s\n",
                     telvara::Tr("updates of Telvara come through the system's package manager"));
        return 0;
    }
    gtk_window_set_default_icon_name("com.telvara.Telvara");
    const std::string installed = arguments.version.empty() ? std::string() : " " + arguments.version;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s",
                                               telvara::Tr("Telvara 的更新由系统的软件包管理器提供"));
    const std::string explanation =
        telvara::TrFormat("Telvara%1$s was installed by the system's package manager, and its updates come through it: "
                          "with the desktop's software updater, or with \"sudo apt update && sudo apt upgrade\".\n\n"
                          "Telvara%1$s 由系统的软件包管理器安装，请通过软件更新或 \"sudo apt upgrade\" 更新。",
                          installed.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", explanation.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Telvara");
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return 0;
}
