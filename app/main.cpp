// The program's entry point: the toolkit, the application object and its message loop.
#include <glib-unix.h>
#include <signal.h>

#include <cstdio>

#include "app/ClientApp.h"
#include "app/CommandLine.h"
#include "app/ReadyTrace.h"
#include "config/DataPaths.h"
#include "diag/Report.h"
#include "mainwnd/MenuPresenter.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/framework/Toolkit.h"
#include "platform/locale/Translation.h"

namespace {

// A session ending (or an administrator) asks with SIGTERM; the program then closes its main
// window as the close box does, so the tray icon, Alt+D and the updater are released too.
gboolean OnTerminate(gpointer)
{
    telvara::Guarded("SIGTERM handler failed", [] {
        if (telvara::CWnd* main = telvara::AfxGetMainWnd()) {
            main->PostMessage(telvara::WM_CLOSE);
        } else if (telvara::CWinApp* app = telvara::AfxGetApp()) {
            app->PostQuitMessage(0);
        }
    });
    return G_SOURCE_CONTINUE;
}

} // namespace

int main(int argc, char** argv)
{
    telvara::MarkProgramStart();
    telvara::StartTranslation();
    // Help and version are answered before the display, the instance lock or any file is touched.
    switch (telvara::ClientRequestOf(argc, argv)) {
    case telvara::ClientRequest::Help: std::fputs(telvara::ClientHelpText().c_str(), stdout); return 0;
    case telvara::ClientRequest::Version: std::fputs(telvara::ClientVersionText().c_str(), stdout); return 0;
    case telvara::ClientRequest::Run: break;
    }
    if (!telvara::StartToolkit(argc, argv)) {
        telvara::Report(telvara::ReportLevel::Error, "cannot open the display\n");
        return 1;
    }
    telvara::TraceStartPhase("toolkit");
    // The toolkit took its own options. The client takes no others, and whatever a launcher adds
    // (a desktop entry's field codes, an updater restarting it) must not keep it from starting.
    for (int i = 1; i < argc; ++i) {
        telvara::Report(telvara::ReportLevel::Warning, "ignoring the argument \"%s\"\n", argv[i]);
    }
    // Every pop-up menu of the program (tray, frame, more functions) is drawn by the program.
    telvara::OwnerDrawnMenuPresenter menus;
    menus.Install();
    telvara::CClientApp app(telvara::InstallFolder());
    g_unix_signal_add(SIGTERM, OnTerminate, nullptr);
    return app.RunApplication();
}
