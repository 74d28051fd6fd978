// What the web view's signal handlers share: the state hold and the trampolines; each trampoline
// runs its handler through the framework's callback guard (platform/framework/CallbackGuard.h).
#pragma once

#include <memory>
#include <string>

#include <glib.h>

#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/webview/AddressText.h"
#include "platform/webview/webkit/WebViewState.h"

namespace telvara::view_signals {

inline std::string Text(const char* text)
{
    return text != nullptr ? text : "";
}

inline NavigationRequest RequestFor(const std::string& raw)
{
    NavigationRequest request;
    request.rawUrl = raw;
    request.url = DecodeAddress(raw);
    return request;
}

inline std::string CurrentAddress(const WebViewState& state)
{
    if (!state.errorLocation.empty())
        return state.errorLocation;
    return Text(webkit_web_view_get_uri(state.view));
}

// Handlers run with a strong reference on the state: the host may be destroyed by whatever
// the receiver does, and the handler must still be able to finish.
inline std::shared_ptr<WebViewState> Hold(gpointer data)
{
    return static_cast<WebViewState*>(data)->shared_from_this();
}

// Navigation decisions (NavigationSignals.cpp).
gboolean DecidePolicyTrampoline(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                gpointer data);
GtkWidget* CreateTrampoline(WebKitWebView* view, WebKitNavigationAction* action, gpointer data);

// Load events (LoadSignals.cpp).
void LoadChangedTrampoline(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
gboolean LoadFailedTrampoline(WebKitWebView* view, WebKitLoadEvent event, gchar* uri, GError* error, gpointer data);
gboolean TlsFailedTrampoline(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate, GTlsCertificateFlags flags,
                             gpointer data);
void TerminatedTrampoline(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data);

// Title and progress (PageStateSignals.cpp).
void TitleTrampoline(GObject* view, GParamSpec* property, gpointer data);
void ProgressTrampoline(GObject* view, GParamSpec* property, gpointer data);

} // namespace telvara::view_signals
