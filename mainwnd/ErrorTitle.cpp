// Choosing where the error page for an error title is shown.
#include "mainwnd/ErrorTitle.h"

#include "browser/BrowserEventSink.h"
#include "browser/logic/ErrorText.h"
#include "browser/logic/LocalPage.h"
#include "browser/PageWindows.h"
#include "browser/ScriptBridge.h"
#include "browser/logic/StartupFlag.h"

namespace telvara {

namespace {

void ShowInMainPageHost(BrowserContext& context, const std::string& message)
{
    // Nothing is shown when the context has no main page host.
    if (context.mainPageSink != nullptr)
        ShowLocalPage(ErrorPageName(ErrorPageSize::Full, message), *context.mainPageSink);
}

bool ShowInDialog(DialogPages& dialogs, PageId page, const std::string& message)
{
    // True whenever the dialog has a window, even without a sink, so the caller stops at that
    // dialog.
    if (!dialogs.DialogHasWindow(page))
        return false;
    if (BrowserEventSink* sink = dialogs.DialogSink(page))
        ShowLocalPage(ErrorPageName(ErrorPageSize::Small, message), *sink);
    return true;
}

} // namespace

void ShowErrorForTitle(BrowserContext& context, DialogPages& dialogs, const std::string& title)
{
    std::string message = ErrorTextForUrl(title);
    if (IsStartingUp()) {
        context.trace(kStartupErrorTitleTrace + title + "\n");
        ShowInMainPageHost(context, message);
        // Clearing the flag sends later error titles to the dialogs or the main page instead.
        SetStartingUp(false);
        // The main window is shown and the start-up page ended only when the context has its page
        // windows set.
        if (context.windows != nullptr) {
            context.windows->ShowMainWindow();
            context.windows->EndStartupPage();
        }
        return;
    }
    // The login dialog is tried before the registration dialog.
    if (ShowInDialog(dialogs, PageId::LoginPage, message))
        return;
    if (ShowInDialog(dialogs, PageId::RegistrationPage, message))
        return;
    ShowInMainPageHost(context, message);
}

} // namespace telvara
