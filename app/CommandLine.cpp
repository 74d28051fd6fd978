// The client's command-line options, its usage and its version text.
#include "app/CommandLine.h"

#include "platform/locale/Translation.h"
#include "mainwnd/logic/KeyCommands.h"
#include "version/Version.h"

namespace telvara {

// Scans argv from index 1 and stops at argc or at the first null entry, whichever comes first. A
// help option returns at once, so it wins wherever it stands, while a version option is only
// recorded and scanning goes on. For example, "telvara --version -h" gives Help, "telvara
// --display=:1 --version" gives Version, and a bare "telvara" gives Run.
ClientRequest ClientRequestOf(int argc, const char* const* argv)
{
    // Run stays the answer when no argument matches, and also when argc is 1 or less.
    ClientRequest request = ClientRequest::Run;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h")
            return ClientRequest::Help;
        // Scanning does not stop here, so a later "--help" still overrides this.
        if (argument == "--version")
            request = ClientRequest::Version;
    }
    return request;
}

std::string_view ClientUsageLine()
{
    return "usage: telvara [--help] [--version]\n";
}

// Built from separate pieces. The untranslated usage line comes first, then each block goes
// through Tr on its own, so each block is looked up in the catalogue exactly as written. The key
// list from KeyCommandHelp is spliced in between the options and the menu keys, and the
// environment list comes last.
std::string ClientHelpText()
{
    return std::string(ClientUsageLine()) + "\n" +
           Tr("Starts the Telvara client: the main window, or only the tray icon while the autorun\n"
              "entry exists. A second start brings the running client of this installation forward.\n"
              "\n"
              "options:\n"
              "  --help        print this help and exit\n"
              "  --version     print the version and exit\n"
              "  --display=DISPLAY and the other GTK options are accepted as well; any other\n"
              "  argument is ignored.\n") +
           "\n" + Tr("keys in the main window:\n") + KeyCommandHelp() +
           Tr("  Shift+F10, Menu      the window's menu (About, login, update, pop-tips, exit)\n"
              "  in a menu: Up and Down move, Enter or Space chooses, a letter chooses its item,\n"
              "  Escape closes it.\n") +
           "\n" +
           Tr("environment:\n"
              "  TELVARA_DEBUG_LOG    a file that receives the developer's debug console (diagnostics,\n"
              "                       address dumps; secrets masked), appended to or created with mode\n"
              "                       0600; a symbolic link or a file of another user is refused.\n"
              "                       Without it the console is standard error when that is a\n"
              "                       terminal, and closed otherwise.\n"
              "  TELVARA_TRACE_READY  1: write \"main-page-ready MS\" to standard error when the main\n"
              "                       page is first ready.\n"
              "  TELVARA_HOTKEY       portal: bind Alt+D through the desktop's GlobalShortcuts portal\n"
              "                       also on X11 (for a client run through XWayland); x11: keep the\n"
              "                       X11 key grab. By default X11 grabs the key and Wayland asks the\n"
              "                       portal.\n"
              "  XDG_CONFIG_HOME      where setting.ini lives when the installation folder is not\n"
              "                       writable (default ~/.config/telvara/).\n"
              "  XDG_CONFIG_DIRS      its first folder + /autostart holds the autorun entry.\n"
              "  XDG_RUNTIME_DIR      where the single-instance lock and socket live.\n");
}

// The line ends in a newline, just as the usage line does.
std::string ClientVersionText()
{
    return std::string("telvara ") + kVersion + "\n";
}

} // namespace telvara
