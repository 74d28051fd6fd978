// The web view's load events and failures (TLS and a lost web process too), and the host's error page.
#include "diag/Report.h"
#include "platform/webview/ErrorAddress.h"
#include "platform/webview/webkit/ViewSignalSupport.h"

namespace telvara::view_signals {

namespace {

// How long a top-level load may wait for its answer: a server or proxy that takes the connection
// and never answers would otherwise keep the page host on its old page (or blank) for good.
constexpr guint kAnswerLimitSeconds = 30;

void StopAnswerWatchdog(WebViewState& state)
{
    if (state.answerWatchdog != 0) {
        g_source_remove(state.answerWatchdog);
        state.answerWatchdog = 0;
    }
}

gboolean OnNoAnswer(gpointer data)
{
    return Guarded("web view no-answer watchdog failed", gboolean(G_SOURCE_REMOVE), [&]() -> gboolean {
        auto* state = static_cast<WebViewState*>(data);
        state->answerWatchdog = 0;
        if (!state->Alive() || !webkit_web_view_is_loading(state->view))
            return G_SOURCE_REMOVE;
        Report(ReportLevel::Info, "a page got no answer in %u s; its load is stopped\n", kAnswerLimitSeconds);
        // The stop ends the load as cancelled, which shows nothing by itself: the host's error
        // page is chosen here.
        state->pendingErrorPage = kNoAnswerPage;
        // An answer that never came can come later: the page host retries as after a time-out.
        state->pendingCause = FailureCause::TimedOut;
        webkit_web_view_stop_loading(state->view);
        return G_SOURCE_REMOVE;
    });
}

void StartAnswerWatchdog(WebViewState& state)
{
    StopAnswerWatchdog(state);
    state.answerWatchdog = g_timeout_add_seconds(kAnswerLimitSeconds, OnNoAnswer, &state);
}

void GoToErrorPage(WebViewState& state)
{
    std::optional<std::string> page = std::move(state.pendingErrorPage);
    state.pendingErrorPage.reset();
    int status = state.pendingStatus;
    state.pendingStatus = 0;
    const FailureCause cause = state.pendingCause;
    state.pendingCause = FailureCause::Other;
    if (!page)
        return;
    LoadFailure failure;
    failure.url = DecodeAddress(state.failedAddress);
    failure.rawUrl = state.failedAddress;
    failure.cause = cause;
    failure.statusCode = status;
    failure.errorPage = *page;
    const char* title = webkit_web_view_get_title(state.view);
    if (title != nullptr)
        failure.frameTitle = title;
    if (state.Ask("NavigateError", [&](BrowserEvents& receiver) { return receiver.OnNavigateError(failure); }) ==
            NavigationAnswer::Cancel ||
        !state.Alive())
        return;
    state.errorLocation = ErrorAddress(*page);
    ++state.navigationCount;
    state.lastRequested = state.errorLocation;
    webkit_web_view_load_uri(state.view, state.errorLocation.c_str());
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    std::string uri = Text(webkit_web_view_get_uri(view));
    switch (event) {
    case WEBKIT_LOAD_STARTED: {
        StartAnswerWatchdog(*state);
        if (uri != state->errorLocation)
            state->errorLocation.clear();
        state->loadFailed = false;
        state->Raise("DownloadBegin", [](BrowserEvents& receiver) { receiver.OnLoadStarted(); });
        break;
    }
    case WEBKIT_LOAD_COMMITTED: {
        StopAnswerWatchdog(*state);
        state->frames.TopDocumentChanged();
        state->chains.TopDocumentChanged();
        state->committedAddress = uri;
        bool blankAskedFor = state->blankRequests > 0;
        if (uri == "about:blank" && blankAskedFor)
            --state->blankRequests;
        // The blank page a host opens before its own page does not end the host's page load;
        // any other document does, whether it is that page or one the page navigated to.
        if (uri != "about:blank" || !blankAskedFor)
            state->hostLoadPending = false;
        if (std::optional<std::string> page = ErrorPageForBlankCommit(uri, blankAskedFor)) {
            state->pendingErrorPage = std::move(page);
            state->loadFailed = true;
            state->failedAddress = uri;
            break;
        }
        const std::string url = DecodeAddress(uri);
        state->Raise("NavigateComplete2", [&](BrowserEvents& receiver) { receiver.OnNavigateComplete(url); });
        break;
    }
    case WEBKIT_LOAD_FINISHED: {
        StopAnswerWatchdog(*state);
        if (state->loadFailed) {
            // The load that failed has ended, the host's own included.
            state->hostLoadPending = false;
            state->loadFailed = false;
            GoToErrorPage(*state);
            break;
        }
        // The blank page a host opens first is superseded by its real page at once; only the
        // page finishing last counts as a completed document.
        if (uri == "about:blank" && state->lastRequested != "about:blank" && !state->lastRequested.empty())
            break;
        state->Raise("DocumentComplete",
                     [](BrowserEvents& receiver) { receiver.OnDocumentComplete(DocumentLevel::TopLevel); });
        break;
    }
    default: break;
    }
    if (event == WEBKIT_LOAD_FINISHED && state->Alive() && state->loadFinished)
        state->loadFinished(Text(webkit_web_view_get_uri(view)));
}

void OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    if (!state->pendingErrorPage) {
        state->pendingErrorPage = ErrorPageForLoadError(error);
        state->pendingCause = CauseOfLoadError(error);
        if (error != nullptr)
            Report(ReportLevel::Trace, "load failed: %s %d\n", g_quark_to_string(error->domain), error->code);
    }
    state->loadFailed = true;
    state->failedAddress = Text(failingUri);
}

void OnTlsFailed(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    state->pendingErrorPage = "navcancl.htm";
    state->pendingCause = FailureCause::Other;
    state->loadFailed = true;
    state->failedAddress = Text(failingUri);
}

// The web process that showed the page has gone (it crashed, or was killed). The view shows nothing
// now; the host's error page says what happened and its next navigation starts a new process.
void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "it crashed"
                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit"
                                                                           : "the client ended it";
    Report(ReportLevel::Info, "the web process of a page ended: %s\n", why);
    state->chains.TopDocumentChanged();
    state->committedAddress.clear();
    state->hostLoadPending = false;
    state->loadFailed = false;
    state->failedAddress = CurrentAddress(*state);
    state->pendingErrorPage = kCrashedPage;
    state->pendingCause = FailureCause::Other;
    GoToErrorPage(*state);
}

} // namespace

void LoadChangedTrampoline(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    Guarded("web view load-changed handler failed", [&] { OnLoadChanged(view, event, data); });
}

gboolean LoadFailedTrampoline(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data)
{
    Guarded("web view load-failed handler failed", [&] { OnLoadFailed(view, event, uri, error, data); });
    // Handled, whatever happened: never the engine's own error page.
    return TRUE;
}

gboolean TlsFailedTrampoline(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate, GTlsCertificateFlags flags,
                             gpointer data)
{
    Guarded("web view TLS failure handler failed", [&] { OnTlsFailed(view, uri, certificate, flags, data); });
    return TRUE;
}

void TerminatedTrampoline(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data)
{
    Guarded("web view process-terminated handler failed", [&] { OnWebProcessTerminated(view, reason, data); });
}

} // namespace telvara::view_signals
