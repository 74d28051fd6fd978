// The program's entry point: GTK, the application object and its message loop.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdio>

#include "app/ClientApp.h"
#include "app/ReadyTrace.h"
#include "config/DataPaths.h"
#include "mainwnd/MenuPresenter.h"

namespace {

// A session ending (or an administrator) asks with SIGTERM; the program then closes its main
// window as the close box does, so the tray icon, Alt+D and the updater are released too.
gboolean OnTerminate(gpointer) {
  if (telvara::CWnd* main = telvara::AfxGetMainWnd()) {
    main->PostMessage(telvara::WM_CLOSE);
  } else if (telvara::CWinApp* app = telvara::AfxGetApp()) {
    app->PostQuitMessage(0);
  }
  return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv) {
  telvara::MarkProgramStart();
  // Trace lines go to standard output and messages to standard error, which are often the same
  // file: written a line at a time, neither tears a line of the other.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "telvara: cannot open the display\n");
    return 1;
  }
  // Every pop-up menu of the program (tray, frame, more functions) is drawn by the program.
  telvara::OwnerDrawnMenuPresenter menus;
  menus.Install();
  telvara::CClientApp app(telvara::InstallFolder());
  g_unix_signal_add(SIGTERM, OnTerminate, nullptr);
  return app.RunApplication();
}
