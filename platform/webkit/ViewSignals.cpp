// The web view's signals turned into browser events, and the host's own error page.
#include <cmath>

#include "platform/webkit/AddressText.h"
#include "platform/webkit/ErrorAddress.h"
#include "platform/webkit/WebViewState.h"

namespace telvara {

namespace {

std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

BrowserEventArgs AddressArgs(const std::string& raw)
{
    BrowserEventArgs args;
    args.rawUrl = raw;
    args.url = DecodeAddress(raw);
    return args;
}

std::string CurrentAddress(const WebViewState& state)
{
    if (!state.errorLocation.empty())
        return state.errorLocation;
    return Text(webkit_web_view_get_uri(state.view));
}

// Handlers run with a strong reference on the state: the host may be destroyed by whatever
// the receiver does, and the handler must still be able to finish.
std::shared_ptr<WebViewState> Hold(gpointer data)
{
    return static_cast<WebViewState*>(data)->shared_from_this();
}

// The request's Referer names the document that started the navigation, unless it chose to send
// none; the engine says nothing else about who started it.
std::optional<std::string> Referrer(WebKitNavigationAction* action)
{
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(webkit_navigation_action_get_request(action));
    const char* referrer = headers != nullptr ? soup_message_headers_get_one(headers, "Referer") : nullptr;
    if (referrer == nullptr)
        return std::nullopt;
    return std::string(referrer);
}

// What BeforeNavigate2 tells about the starter of a navigation: its Referer and the documents live.
void AddStarter(BrowserEventArgs& args, const WebViewState& state, std::optional<std::string> referrer)
{
    args.referrer = std::move(referrer);
    args.frames = state.frames.Live();
    args.unseenFrames = state.frames.HasUnseen();
}

// Documents at these addresses cannot report themselves to the host.
bool UnseenDocumentAddress(const std::string& address)
{
    return g_ascii_strncasecmp(address.c_str(), "data:", 5) == 0 ||
           g_ascii_strncasecmp(address.c_str(), "blob:", 5) == 0;
}

gboolean DecideNavigation(WebViewState& state, WebKitPolicyDecision* decision, bool newWindow)
{
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    std::string address = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));

    auto pending = std::make_shared<PendingDecision>();
    pending->decision = WEBKIT_POLICY_DECISION(g_object_ref(decision));
    state.decisions.push_back(pending);
    unsigned navigationsBefore = state.navigationCount;

    BrowserEventArgs args = AddressArgs(address);
    AddStarter(args, state, Referrer(action));
    state.Raise(DispId::BeforeNavigate2, args);

    std::erase(state.decisions, pending);
    if (pending->settled)
        return TRUE;
    // A navigation the receiver started meanwhile replaces this one, as a new navigation
    // replaces the one in progress.
    bool superseded = state.navigationCount != navigationsBefore;
    if (args.cancel || superseded || !state.Alive()) {
        webkit_policy_decision_ignore(decision);
    } else {
        if (newWindow)
            state.approvedNewWindow = address;
        if (UnseenDocumentAddress(address))
            state.frames.UnseenAllowed();
        webkit_policy_decision_use(decision);
    }
    pending->settled = true;
    return TRUE;
}

// A response that is a file rather than a page: sent as an attachment, or of a type the engine
// cannot show.
bool IsFileResponse(WebKitResponsePolicyDecision* decision, WebKitURIResponse* response)
{
    if (!webkit_response_policy_decision_is_mime_type_supported(decision))
        return true;
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    char* disposition = nullptr;
    if (headers == nullptr || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
        return false;
    bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

// Fails the main-frame load with the host's error page instead of showing its response.
void RefuseResponse(WebViewState& state, WebKitPolicyDecision* decision, std::string page, int status)
{
    state.pendingErrorPage = std::move(page);
    state.pendingStatus = status;
    webkit_policy_decision_ignore(decision);
}

gboolean DecideResponse(WebViewState& state, WebKitPolicyDecision* decision)
{
    auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_main_frame_main_resource(responseDecision))
        return FALSE;
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
    unsigned status = webkit_uri_response_get_status_code(response);
    // The server's error page is not shown; the load fails and the host shows its own.
    if (std::optional<std::string> page = ErrorPageForStatus(status)) {
        RefuseResponse(state, decision, std::move(*page), static_cast<int>(status));
        return TRUE;
    }
    if (!IsFileResponse(responseDecision, response))
        return FALSE;
    // A file the shown page offers (a link, a form, a script) is downloaded and the page stays.
    // The host's own page load answered with a file has no page to show: that load has failed.
    if (state.hostLoadPending) {
        RefuseResponse(state, decision, kUnshowableResponsePage, 0);
        return TRUE;
    }
    webkit_policy_decision_download(decision);
    return TRUE;
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                        gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return FALSE;
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
        return DecideNavigation(*state, decision, false);
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        return DecideNavigation(*state, decision, true);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        return DecideResponse(*state, decision);
    default:
        return FALSE;
    }
}

struct DeferredWindow {
    std::weak_ptr<WebViewState> state;
    std::string address;
    // The starter as it was when the page asked: the frame that asked may be gone by now.
    std::optional<std::string> referrer;
    std::vector<FrameDocument> frames;
    bool unseenFrames = false;
};

// A window opened by script: the page is blocked until "create" returns, so its navigation is
// decided afterwards, when the page can answer the client's script calls again.
gboolean OpenDeferredWindowBody(gpointer data)
{
    std::unique_ptr<DeferredWindow> deferred(static_cast<DeferredWindow*>(data));
    auto state = deferred->state.lock();
    if (!state || !state->Alive())
        return G_SOURCE_REMOVE;
    BrowserEventArgs before = AddressArgs(deferred->address);
    before.referrer = deferred->referrer;
    before.frames = deferred->frames;
    before.unseenFrames = deferred->unseenFrames;
    state->Raise(DispId::BeforeNavigate2, before);
    if (before.cancel || !state->Alive())
        return G_SOURCE_REMOVE;
    BrowserEventArgs newWindow = AddressArgs(deferred->address);
    state->Raise(DispId::NewWindow2, newWindow);
    if (!newWindow.cancel && state->Alive())
        OpenPopupWindow(nullptr, deferred->address);
    return G_SOURCE_REMOVE;
}

gboolean OpenDeferredWindow(gpointer data)
{
    try {
        return OpenDeferredWindowBody(data);
    } catch (...) {
        return G_SOURCE_REMOVE;
    }
}

GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return nullptr;
    std::string address = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (state->approvedNewWindow.empty() || state->approvedNewWindow != address) {
        auto* deferred = new DeferredWindow{state, address, Referrer(action), state->frames.Live(),
                                            state->frames.HasUnseen()};
        g_idle_add(OpenDeferredWindow, deferred);
        return nullptr;
    }
    state->approvedNewWindow.clear();
    BrowserEventArgs args = AddressArgs(address);
    state->Raise(DispId::NewWindow2, args);
    if (args.cancel || !state->Alive())
        return nullptr;
    return OpenPopupWindow(view, address);
}

void GoToErrorPage(WebViewState& state)
{
    std::optional<std::string> page = std::move(state.pendingErrorPage);
    state.pendingErrorPage.reset();
    int status = state.pendingStatus;
    state.pendingStatus = 0;
    if (!page)
        return;
    BrowserEventArgs args = AddressArgs(state.failedAddress);
    args.statusCode = status;
    args.errorPage = *page;
    const char* title = webkit_web_view_get_title(state.view);
    if (title != nullptr)
        args.frameTitle = title;
    state.Raise(DispId::NavigateError, args);
    if (args.cancel || !state.Alive())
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
        if (uri != state->errorLocation)
            state->errorLocation.clear();
        state->loadFailed = false;
        BrowserEventArgs args;
        state->Raise(DispId::DownloadBegin, args);
        break;
    }
    case WEBKIT_LOAD_COMMITTED: {
        state->frames.TopDocumentChanged();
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
        BrowserEventArgs args = AddressArgs(uri);
        state->Raise(DispId::NavigateComplete2, args);
        break;
    }
    case WEBKIT_LOAD_FINISHED: {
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
        BrowserEventArgs args = AddressArgs(CurrentAddress(*state));
        args.topLevel = true;
        state->Raise(DispId::DocumentComplete, args);
        break;
    }
    default:
        break;
    }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* failingUri, GError* error, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return TRUE;
    if (!state->pendingErrorPage)
        state->pendingErrorPage = ErrorPageForLoadError(error);
    state->loadFailed = true;
    state->failedAddress = Text(failingUri);
    // Never the engine's own error page.
    return TRUE;
}

gboolean OnTlsFailed(WebKitWebView*, gchar* failingUri, GTlsCertificate*, GTlsCertificateFlags, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return TRUE;
    state->pendingErrorPage = "navcancl.htm";
    state->loadFailed = true;
    state->failedAddress = Text(failingUri);
    return TRUE;
}

void OnTitle(GObject* view, GParamSpec*, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    BrowserEventArgs args;
    const char* title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
    if (title != nullptr)
        args.title = title;
    state->Raise(DispId::TitleChange, args);
}

void OnProgress(GObject* view, GParamSpec*, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    BrowserEventArgs args;
    args.progress = std::lround(webkit_web_view_get_estimated_load_progress(WEBKIT_WEB_VIEW(view)) * 100.0);
    args.progressMax = 100;
    state->Raise(DispId::ProgressChange, args);
}

void OnDestroy(GtkWidget*, gpointer data)
{
    auto* state = static_cast<WebViewState*>(data);
    state->destroyed = true;
    g_main_context_wakeup(nullptr);
}

// The trampolines GTK calls: no exception may reach the toolkit.
template <typename Result, typename Body>
Result Guarded(Result fallback, Body&& body)
{
    try {
        return body();
    } catch (...) {
        g_warning("a web view signal handler failed");
        return fallback;
    }
}

gboolean DecidePolicyTrampoline(WebKitWebView* view, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer data)
{
    return Guarded<gboolean>(FALSE, [&] { return OnDecidePolicy(view, decision, type, data); });
}

GtkWidget* CreateTrampoline(WebKitWebView* view, WebKitNavigationAction* action, gpointer data)
{
    return Guarded<GtkWidget*>(nullptr, [&] { return OnCreate(view, action, data); });
}

void LoadChangedTrampoline(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    Guarded<int>(0, [&] { OnLoadChanged(view, event, data); return 0; });
}

gboolean LoadFailedTrampoline(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error,
                              gpointer data)
{
    return Guarded<gboolean>(TRUE, [&] { return OnLoadFailed(view, event, uri, error, data); });
}

gboolean TlsFailedTrampoline(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                             GTlsCertificateFlags flags, gpointer data)
{
    return Guarded<gboolean>(TRUE, [&] { return OnTlsFailed(view, uri, certificate, flags, data); });
}

// The web process that showed the page has gone (it crashed, or was killed). The view shows nothing
// now; the host's error page says what happened and its next navigation starts a new process.
void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return;
    const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                ? "it crashed"
                      : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit"
                                                                           : "the client ended it";
    g_message("the web process of a page ended: %s", why);
    state->hostLoadPending = false;
    state->loadFailed = false;
    state->failedAddress = CurrentAddress(*state);
    state->pendingErrorPage = kCrashedPage;
    GoToErrorPage(*state);
}

void TerminatedTrampoline(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data)
{
    Guarded<int>(0, [&] { OnWebProcessTerminated(view, reason, data); return 0; });
}

void TitleTrampoline(GObject* view, GParamSpec* property, gpointer data)
{
    Guarded<int>(0, [&] { OnTitle(view, property, data); return 0; });
}

void ProgressTrampoline(GObject* view, GParamSpec* property, gpointer data)
{
    Guarded<int>(0, [&] { OnProgress(view, property, data); return 0; });
}

} // namespace

void ConnectViewSignals(WebViewState& state)
{
    GObject* view = G_OBJECT(state.view);
    g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicyTrampoline), &state);
    g_signal_connect(view, "create", G_CALLBACK(CreateTrampoline), &state);
    g_signal_connect(view, "load-changed", G_CALLBACK(LoadChangedTrampoline), &state);
    g_signal_connect(view, "load-failed", G_CALLBACK(LoadFailedTrampoline), &state);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(TlsFailedTrampoline), &state);
    g_signal_connect(view, "notify::title", G_CALLBACK(TitleTrampoline), &state);
    g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(ProgressTrampoline), &state);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(TerminatedTrampoline), &state);
    g_signal_connect(view, "destroy", G_CALLBACK(OnDestroy), &state);
}

} // namespace telvara
