// Hands the client's proxy plan to the engine's network session.
#include "platform/webview/NetworkProxy.h"

#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/webview/webkit/NetworkProxyState.h"
#include "platform/webview/webkit/SharedWebProcess.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace telvara {

namespace {

// Holds the client's plan source for the whole process; it stays empty until
// SetNetworkProxySource, and while it is empty a refresh applies nothing and only runs its
// continuation.
std::function<NetworkProxyPlan()>& Source()
{
    static std::function<NetworkProxyPlan()> source;
    return source;
}

// Holds the plan handed to the engine last; it is empty before the first Apply, so the first
// refresh that has a source always applies its plan.
std::optional<NetworkProxyPlan>& Applied()
{
    static std::optional<NetworkProxyPlan> applied;
    return applied;
}

// System and Direct map onto the engine's default and no-proxy modes with no settings object; any
// other mode builds custom settings from the plan.
void Apply(const NetworkProxyPlan& plan)
{
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(ClientWebContext());
    if (plan.mode == ProxyMode::System) {
        webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
        return;
    }
    if (plan.mode == ProxyMode::Direct) {
        webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
        return;
    }
    std::vector<const char*> ignore;
    for (const auto& host : plan.ignoreHosts)
        ignore.push_back(host.c_str());
    // The engine takes the ignore list as a null-terminated C array, so the terminator goes last;
    // the pointers point into plan, which outlives this call.
    ignore.push_back(nullptr);
    // An empty defaultProxy is passed as null, so only the per-scheme proxies added below apply.
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(
        plan.defaultProxy.empty() ? nullptr : plan.defaultProxy.c_str(), ignore.data());
    for (const auto& [scheme, proxy] : plan.schemeProxies)
        webkit_network_proxy_settings_add_proxy_for_scheme(settings, scheme.c_str(), proxy.c_str());
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
}

} // namespace

void SetNetworkProxySource(std::function<NetworkProxyPlan()> source)
{
    Source() = std::move(source);
    // A new source takes effect at once rather than waiting for the next navigation.
    RefreshNetworkProxy();
}

void RefreshNetworkProxy()
{
    RefreshNetworkProxyThen({});
}

void RefreshNetworkProxyThen(std::function<void()> then)
{
    if (!Source()) {
        if (then)
            then();
        return;
    }
    NetworkProxyPlan plan = Source()();
    // Credentials are copied before the comparison, so they follow the newest plan even when the
    // setting itself is not handed to the engine again.
    ConfiguredProxyCredentials() = plan.credentials;
    // An unchanged setting skips the engine, and the continuation runs right away.
    if (Applied() && Applied()->SameSetting(plan)) {
        if (then)
            then();
        return;
    }
    Apply(plan);
    // Only the mode: a SOCKS proxy's URL may hold its password.
    const char* mode = plan.mode == ProxyMode::System   ? "the desktop's setting"
                       : plan.mode == ProxyMode::Direct ? "none"
                                                        : "the client's plan";
    Report(ReportLevel::Trace, "network proxy: %s\n", mode);
    Applied() = std::move(plan);
    if (!then)
        return;
    // The network process answers the client's messages in the order they were sent: once it has
    // answered a question asked after the setting, the setting is in place.
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(ClientWebContext());
    // This cookie-policy query is only a marker: its answer is discarded, and its arrival is what
    // releases the continuation.
    webkit_cookie_manager_get_accept_policy(
        webkit_website_data_manager_get_cookie_manager(data), nullptr,
        [](GObject* source, GAsyncResult* result, gpointer pending) {
            // Takes ownership of the heap copy of then made below, so it is freed when this
            // callback returns.
            std::unique_ptr<std::function<void()>> next(static_cast<std::function<void()>*>(pending));
            webkit_cookie_manager_get_accept_policy_finish(WEBKIT_COOKIE_MANAGER(source), result, nullptr);
            Guarded("a navigation after a proxy change failed", [&] { (*next)(); });
        },
        new std::function<void()>(std::move(then)));
}

std::vector<ProxyCredential>& ConfiguredProxyCredentials()
{
    static std::vector<ProxyCredential> credentials;
    return credentials;
}

} // namespace telvara
