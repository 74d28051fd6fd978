// The web view host: construction, navigation, the overlay and the state's lifetime.
#include "platform/webview/WebViewHost.h"

#include "platform/GObjectHolders.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/webview/ErrorAddress.h"
#include "platform/webview/webkit/FrameReports.h"
#include "platform/webview/HostUiPolicy.h"
#include "platform/webview/NetworkProxy.h"
#include "platform/webview/webkit/NetworkProxyState.h"
#include "platform/webview/webkit/SharedWebProcess.h"
#include "platform/webview/webkit/WebViewState.h"

namespace telvara {

namespace {

void OnResRequest(WebKitURISchemeRequest* request, gpointer)
{
    // The browser's own error addresses show a blank page until the client replaces it.
    static const char kBlank[] = "<!DOCTYPE html><html><head><title></title></head><body></body></html>";
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_data(kBlank, sizeof kBlank - 1, nullptr));
    webkit_uri_scheme_request_finish(request, stream.get(), sizeof kBlank - 1, "text/html");
}

void EnsureErrorScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    webkit_web_context_register_uri_scheme(ClientWebContext(), "res", OnResRequest, nullptr, nullptr);
}

// What the guard reports when the receiver of a browser event fails.
std::string ReceiverFailure(const char* event)
{
    return std::string("browser event ") + event + ": the receiver failed";
}

gboolean OnOverlayDraw(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    auto* state = static_cast<WebViewState*>(data);
    Guarded("the overlay painter failed", [&] {
        if (state->painter)
            state->painter(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
    });
    return TRUE;
}

} // namespace

// Raw members, released here by hand: every signal handler and script call reads them as the
// engine's pointers, and the order stays in sight (the view goes before the overlay holding it).
WebViewState::~WebViewState()
{
    if (answerWatchdog != 0)
        g_source_remove(answerWatchdog);
    if (contentManager != nullptr)
        g_object_unref(contentManager);
    if (view != nullptr)
        g_object_unref(view);
    if (overlay != nullptr)
        g_object_unref(overlay);
    if (drawingArea != nullptr)
        g_object_unref(drawingArea);
}

void WebViewState::Raise(const char* event, const std::function<void(BrowserEvents&)>& call)
{
    if (receiver == nullptr || destroyed)
        return;
    Guarded(ReceiverFailure(event), [&] { call(*receiver); });
}

NavigationAnswer WebViewState::Ask(const char* event, const std::function<NavigationAnswer(BrowserEvents&)>& call)
{
    if (receiver == nullptr || destroyed)
        return NavigationAnswer::Proceed;
    return Guarded(ReceiverFailure(event), NavigationAnswer::Proceed, [&] { return call(*receiver); });
}

void WebViewState::SettleDecisions()
{
    for (auto& pending : decisions) {
        if (!pending->settled) {
            webkit_policy_decision_ignore(pending->decision.get());
            pending->settled = true;
        }
    }
}

WebViewHost::WebViewHost() : WebViewHost(nullptr) {}

WebViewHost::WebViewHost(GtkWidget* related) : m_state(std::make_shared<WebViewState>())
{
    EnsureErrorScheme();
    WebViewState& state = *m_state;
    state.view =
        NewSharedProcessView(related != nullptr && WEBKIT_IS_WEB_VIEW(related) ? WEBKIT_WEB_VIEW(related) : nullptr);
    g_object_ref_sink(state.view);
    WebKitSettings* settings = webkit_web_view_get_settings(state.view);
    // Local pages read their own frames, and pages may open windows from script; the
    // navigation filter decides about every one of them.
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);

    state.overlay = gtk_overlay_new();
    g_object_ref_sink(state.overlay);
    gtk_container_add(GTK_CONTAINER(state.overlay), GTK_WIDGET(state.view));
    state.drawingArea = gtk_drawing_area_new();
    // Held like the view, so the destructor can still disconnect it after a window took it down.
    g_object_ref_sink(state.drawingArea);
    gtk_widget_set_no_show_all(state.drawingArea, TRUE);
    g_signal_connect(state.drawingArea, "draw", G_CALLBACK(OnOverlayDraw), &state);
    gtk_overlay_add_overlay(GTK_OVERLAY(state.overlay), state.drawingArea);
    gtk_widget_show(GTK_WIDGET(state.view));
    gtk_widget_show(state.overlay);
    ConnectViewSignals(state);
    ConnectFrameReports(state);
}

WebViewHost::~WebViewHost()
{
    WebViewState& state = *m_state;
    state.receiver = nullptr;
    bool wasAlive = !state.destroyed;
    state.destroyed = true;
    if (state.view != nullptr)
        g_signal_handlers_disconnect_by_data(state.view, &state);
    DisconnectFrameReports(state);
    if (state.drawingArea != nullptr)
        g_signal_handlers_disconnect_by_data(state.drawingArea, &state);
    // Decisions still being dispatched further up the stack are refused by their handlers.
    if (wasAlive && state.overlay != nullptr)
        gtk_widget_destroy(state.overlay);
    // Wake a script call waiting in the main loop so it sees the host has gone.
    g_main_context_wakeup(nullptr);
}

GtkWidget* WebViewHost::Widget() const
{
    return m_state->overlay;
}

GtkWidget* WebViewHost::WebViewWidget() const
{
    return m_state->Alive() ? GTK_WIDGET(m_state->view) : nullptr;
}

bool WebViewHost::HasView() const
{
    return m_state->Alive();
}

void WebViewHost::SetEventReceiver(BrowserEvents* receiver)
{
    m_state->receiver = receiver;
}

void WebViewHost::SetLoadFinishedHandler(std::function<void(const std::string& address)> handler)
{
    m_state->loadFinished = std::move(handler);
}

void WebViewHost::SetTransparentBackground()
{
    if (!m_state->Alive())
        return;
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(m_state->view, &clear);
}

void WebViewHost::DrawWithoutCompositing()
{
    if (!m_state->Alive())
        return;
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(m_state->view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

bool IsWebViewWidget(GtkWidget* widget)
{
    return widget != nullptr && WEBKIT_IS_WEB_VIEW(widget);
}

GtkWidget* FindWebViewWidget(GtkWidget* window)
{
    GtkWidget* widget = window;
    while (widget != nullptr) {
        if (IsWebViewWidget(widget))
            return widget;
        if (!GTK_IS_CONTAINER(widget))
            return nullptr;
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        widget = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
        g_list_free(children);
    }
    return nullptr;
}

bool WebViewHost::Navigate(const std::string& address)
{
    WebViewState& state = *m_state;
    if (!state.Alive())
        return false;
    ++state.navigationCount;
    state.lastRequested = address;
    state.hostLoadPending = true;
    // An empty address loads a blank page as well.
    if (address.empty() || address == "about:blank")
        ++state.blankRequests;
    // A proxy setting changed since the last load applies to this one: the load waits until the
    // network has the setting, unless another navigation has replaced it by then.
    std::weak_ptr<WebViewState> host = m_state;
    const unsigned navigation = state.navigationCount;
    RefreshNetworkProxyThen([host, navigation, address] {
        std::shared_ptr<WebViewState> current = host.lock();
        if (current && current->Alive() && current->navigationCount == navigation)
            webkit_web_view_load_uri(current->view, address.c_str());
    });
    return true;
}

std::string WebViewHost::LocationUrl() const
{
    const WebViewState& state = *m_state;
    if (!state.Alive())
        return {};
    if (!state.errorLocation.empty())
        return state.errorLocation;
    const char* uri = webkit_web_view_get_uri(state.view);
    return uri != nullptr ? uri : "";
}

std::string WebViewHost::CommittedAddress() const
{
    const WebViewState& state = *m_state;
    if (!state.Alive())
        return {};
    if (!state.errorLocation.empty())
        return state.errorLocation;
    return state.committedAddress;
}

std::string WebViewHost::Title() const
{
    if (!m_state->Alive())
        return {};
    const char* title = webkit_web_view_get_title(m_state->view);
    return title != nullptr ? title : "";
}

bool WebViewHost::IsBusy() const
{
    return m_state->Alive() && webkit_web_view_is_loading(m_state->view);
}

void WebViewHost::InstallUiPolicy()
{
    if (m_state->Alive())
        InstallHostUiPolicy(GTK_WIDGET(m_state->view));
}

void WebViewHost::SetOverlayPainter(std::function<void(cairo_t*, int, int)> painter)
{
    m_state->painter = std::move(painter);
    if (m_state->drawingArea != nullptr && !m_state->destroyed)
        gtk_widget_queue_draw(m_state->drawingArea);
}

void WebViewHost::ShowOverlay(bool shown)
{
    if (m_state->destroyed || m_state->drawingArea == nullptr)
        return;
    gtk_widget_set_visible(m_state->drawingArea, shown ? TRUE : FALSE);
}

bool WebViewHost::IsOverlayShown() const
{
    return !m_state->destroyed && m_state->drawingArea != nullptr && gtk_widget_get_visible(m_state->drawingArea);
}

} // namespace telvara
