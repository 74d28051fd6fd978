// The web view's navigation decisions: decide-policy for navigations and responses, and new windows.
#include "platform/webview/ErrorAddress.h"
#include "platform/webview/NetworkProxy.h"
#include "platform/webview/webkit/ViewSignalSupport.h"

namespace telvara::view_signals {

namespace {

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

// What a navigation request tells about its starter: its Referer, the documents live, and for a
// server's redirect the requests it may continue.
void AddStarter(NavigationRequest& request, const WebViewState& state, WebKitNavigationAction* action)
{
    request.referrer = Referrer(action);
    request.frames = state.frames.Live();
    request.unseenFrames = state.frames.HasUnseen();
    request.redirect = webkit_navigation_action_is_redirect(action);
    if (request.redirect)
        request.redirectSource = state.chains.SourceOfRedirect();
    request.userGesture = webkit_navigation_action_is_user_gesture(action);
}

// Documents at these addresses cannot report themselves to the host.
bool UnseenDocumentAddress(const std::string& address)
{
    return g_ascii_strncasecmp(address.c_str(), "data:", 5) == 0 ||
           g_ascii_strncasecmp(address.c_str(), "blob:", 5) == 0;
}

// The receiver answers in place; one that fails lets the navigation proceed, and the decision is
// settled either way.
gboolean DecideNavigation(WebViewState& state, WebKitPolicyDecision* decision, bool newWindow)
{
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    std::string address = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    // A proxy setting changed since the last load applies to the navigation a page starts too.
    RefreshNetworkProxy();

    auto pending = std::make_shared<PendingDecision>();
    pending->decision.reset(WEBKIT_POLICY_DECISION(g_object_ref(decision)));
    state.decisions.push_back(pending);
    unsigned navigationsBefore = state.navigationCount;

    NavigationRequest request = RequestFor(address);
    AddStarter(request, state, action);
    NavigationAnswer answer = NavigationAnswer::Proceed;
    if (state.receiver != nullptr && !state.destroyed) {
        answer = Guarded("browser event BeforeNavigate2: the receiver failed", NavigationAnswer::Proceed,
                         [&] { return state.receiver->OnBeforeNavigate(request); });
    }

    std::erase(state.decisions, pending);
    if (pending->settled)
        return TRUE;
    // A navigation the receiver started meanwhile replaces this one, as a new navigation
    // replaces the one in progress.
    bool superseded = state.navigationCount != navigationsBefore;
    if (answer == NavigationAnswer::Cancel || superseded || !state.Alive()) {
        if (request.redirect)
            state.chains.RedirectRefused();
        webkit_policy_decision_ignore(decision);
    } else {
        if (newWindow)
            state.approvedNewWindow = address;
        if (UnseenDocumentAddress(address))
            state.frames.UnseenAllowed();
        if (request.redirect)
            state.chains.Redirected(address);
        else if (!newWindow)
            state.chains.Started(address);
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
    char* found = nullptr;
    if (headers == nullptr || !soup_message_headers_get_content_disposition(headers, &found, nullptr))
        return false;
    GCharPtr disposition(found);
    return g_ascii_strcasecmp(disposition.get(), "attachment") == 0;
}

// Fails the main-frame load with the host's error page instead of showing its response.
void RefuseResponse(WebViewState& state, WebKitPolicyDecision* decision, std::string page, int status)
{
    state.pendingErrorPage = std::move(page);
    state.pendingStatus = status;
    state.pendingCause = FailureCause::Other;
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
void OpenDeferredWindowBody(std::unique_ptr<DeferredWindow> deferred)
{
    auto state = deferred->state.lock();
    if (!state || !state->Alive())
        return;
    NavigationRequest before = RequestFor(deferred->address);
    before.referrer = deferred->referrer;
    before.frames = deferred->frames;
    before.unseenFrames = deferred->unseenFrames;
    if (state->Ask("BeforeNavigate2", [&](BrowserEvents& receiver) { return receiver.OnBeforeNavigate(before); }) ==
            NavigationAnswer::Cancel ||
        !state->Alive())
        return;
    const std::string url = *before.url;
    if (state->Ask("NewWindow2", [&](BrowserEvents& receiver) { return receiver.OnNewWindow(url); }) ==
            NavigationAnswer::Proceed &&
        state->Alive())
        OpenPopupWindow(*state, nullptr, deferred->address);
}

gboolean OpenDeferredWindow(gpointer data)
{
    std::unique_ptr<DeferredWindow> deferred(static_cast<DeferredWindow*>(data));
    Guarded("web view: a window opened by script failed to open", [&] { OpenDeferredWindowBody(std::move(deferred)); });
    return G_SOURCE_REMOVE;
}

GtkWidget* OnCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data)
{
    auto state = Hold(data);
    if (!state->Alive())
        return nullptr;
    std::string address = Text(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    if (state->approvedNewWindow.empty() || state->approvedNewWindow != address) {
        auto* deferred =
            new DeferredWindow{state, address, Referrer(action), state->frames.Live(), state->frames.HasUnseen()};
        g_idle_add(OpenDeferredWindow, deferred);
        return nullptr;
    }
    state->approvedNewWindow.clear();
    const std::string url = DecodeAddress(address);
    if (state->Ask("NewWindow2", [&](BrowserEvents& receiver) { return receiver.OnNewWindow(url); }) ==
            NavigationAnswer::Cancel ||
        !state->Alive())
        return nullptr;
    return OpenPopupWindow(*state, view, address);
}

} // namespace

gboolean DecidePolicyTrampoline(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer data)
{
    return Guarded("web view decide-policy handler failed", gboolean(FALSE), [&]() -> gboolean {
        auto state = Hold(data);
        if (!state->Alive())
            return FALSE;
        switch (type) {
        case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: return DecideNavigation(*state, decision, false);
        case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: return DecideNavigation(*state, decision, true);
        case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: return DecideResponse(*state, decision);
        default: return FALSE;
        }
    });
}

GtkWidget* CreateTrampoline(WebKitWebView* view, WebKitNavigationAction* action, gpointer data)
{
    return Guarded("web view create handler failed", static_cast<GtkWidget*>(nullptr),
                   [&] { return OnCreate(view, action, data); });
}

} // namespace telvara::view_signals
