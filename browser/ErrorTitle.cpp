// Choosing where the error page for an error title is shown.
#include "browser/ErrorTitle.h"

#include "browser/BrowserEventSink.h"
#include "browser/ErrorText.h"
#include "browser/LocalPage.h"
#include "browser/PageWindows.h"
#include "browser/ScriptBridge.h"
#include "browser/StartupFlag.h"

namespace telvara {

namespace {

// Shows the full-size error page in the main page host, and does nothing when the context has no
// main page host.
void ShowInMainPageHost(BrowserContext& context, const std::string& message)
{
    if (context.mainPageHost != nullptr)
        ShowLocalPage(ErrorPageName(ErrorPageSize::Full, message), *context.mainPageHost);
}

// Returns true whenever the dialog has a window, even when it has no sink to show the page in, so
// the caller looks no further; false only when there are no windows or the dialog has none.
bool ShowInDialog(BrowserContext& context, PageId page, const std::string& message)
{
    if (context.windows == nullptr || !context.windows->DialogHasWindow(page))
        return false;
    if (BrowserEventSink* sink = context.windows->DialogSink(page))
        ShowLocalPage(ErrorPageName(ErrorPageSize::Small, message), *sink);
    return true;
}

} // namespace

bool ShowErrorForTitle(BrowserContext& context, const std::string& title)
{
    if (!IsErrorTitle(title))
        return false;
    std::string message = ErrorTextForUrl(title);
    // At start-up the error goes to the main page host, and start-up is cleared before the main
    // window shows, so any later error title takes the dialog path instead.
    if (IsStartingUp()) {
        context.trace("还是启动窗口::::>>>>>>>>" + title + "\n");
        ShowInMainPageHost(context, message);
        SetStartingUp(false);
        if (context.windows != nullptr) {
            context.windows->ShowMainWindow();
            context.windows->EndStartupPage();
        }
        return true;
    }
    // Login is tried before registration; the first dialog with a window takes the small page.
    if (ShowInDialog(context, PageId::LoginPage, message))
        return true;
    if (ShowInDialog(context, PageId::RegisterPage, message))
        return true;
    ShowInMainPageHost(context, message);
    return true;
}

} // namespace telvara
