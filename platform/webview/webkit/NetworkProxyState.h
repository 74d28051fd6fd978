// What the engine side of the proxy shares between its files.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <vector>

#include "platform/webview/NetworkProxy.h"

namespace telvara {

// Asks the source and hands a changed setting to the engine, then runs then: at once when nothing
// changed, else once the engine's network process has taken the new setting (a load started
// before could still reach the network with the old one).
void RefreshNetworkProxyThen(std::function<void()> then);

// The credentials of the plan applied last, answered without asking.
std::vector<ProxyCredential>& ConfiguredProxyCredentials();

// The view's "authenticate" signal: a proxy's 407 is answered here; any other challenge is
// left to the engine. data is the view's WebViewState, or null for a view without a host.
gboolean ProxyAuthenticateTrampoline(WebKitWebView* view, WebKitAuthenticationRequest* request, gpointer data);

} // namespace telvara
