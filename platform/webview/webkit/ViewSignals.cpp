// Connects a web view's signals to the handlers of its host's state.
#include "platform/webview/webkit/NetworkProxyState.h"
#include "platform/webview/webkit/ViewSignalSupport.h"

namespace telvara {

namespace {

void OnDestroy(GtkWidget*, gpointer data)
{
    // The view is going away, for example with the window that held it, possibly before its host.
    auto* state = static_cast<WebViewState*>(data);
    state->destroyed = true;
    // Wakes a script wait blocked in a nested main-loop iteration, so it rechecks its loop
    // condition and stops waiting for a view that is gone.
    g_main_context_wakeup(nullptr);
}

} // namespace

void ConnectViewSignals(WebViewState& state)
{
    using namespace view_signals;
    GObject* view = G_OBJECT(state.view);
    // Every handler gets the raw state as data. The host's destructor disconnects them all by that
    // pointer, and handlers take a strong reference through Hold while they run.
    g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicyTrampoline), &state);
    g_signal_connect(view, "create", G_CALLBACK(CreateTrampoline), &state);
    g_signal_connect(view, "load-changed", G_CALLBACK(LoadChangedTrampoline), &state);
    g_signal_connect(view, "load-failed", G_CALLBACK(LoadFailedTrampoline), &state);
    g_signal_connect(view, "load-failed-with-tls-errors", G_CALLBACK(TlsFailedTrampoline), &state);
    g_signal_connect(view, "notify::title", G_CALLBACK(TitleTrampoline), &state);
    g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(ProgressTrampoline), &state);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(TerminatedTrampoline), &state);
    g_signal_connect(view, "authenticate", G_CALLBACK(ProxyAuthenticateTrampoline), &state);
    g_signal_connect(view, "destroy", G_CALLBACK(OnDestroy), &state);
}

} // namespace telvara
