// Which proxy the client's traffic goes through: the user's choice, the environment's proxy
// variables and the desktop's setting weighed into one plan, loopback always direct.
#pragma once

#include "config/ProxySetting.h"
#include "platform/probe/ServiceProbe.h"
#include "platform/proxy/DesktopProxy.h"
#include "platform/webview/NetworkProxy.h"

#include <string>
#include <utility>
#include <vector>

namespace telvara {

// The hosts that never go through a proxy, as browsers keep them.
const std::vector<std::string>& LoopbackBypass();

// The proxy variables of an environment (the lower-case name wins over the upper-case one).
struct ProxyEnvironment {
    std::string httpProxy;
    std::string httpsProxy;
    std::string allProxy;
    std::string noProxy;

    static ProxyEnvironment FromProcess();
    bool Empty() const { return httpProxy.empty() && httpsProxy.empty() && allProxy.empty(); }
};

// Where the plan came from.
enum class ProxySource {
    OwnSetting,  // telvara-ctl proxy set
    OwnNone,     // telvara-ctl proxy none
    Environment, // http_proxy and its kin, the user's choice being "system"
    Desktop,     // nothing in the environment: the desktop's setting through GLib's resolver
};

struct EffectiveProxy {
    ProxySource source = ProxySource::Desktop;
    NetworkProxyPlan plan;
    std::vector<ProxyUrl> proxies;  // every proxy of the plan, with its credentials
    std::vector<std::string> notes; // environment entries left out, one line each
};

// The plan for a choice in an environment. A System choice follows the environment's variables
// where there are any, else the desktop's setting (its proxies and bypass list where it names
// them, the engine's resolver for a configuration script or an unreadable setting), loopback
// always added to the bypass; entries that cannot be used are left out and named in notes.
EffectiveProxy DecideProxy(const ProxyChoice& choice, const ProxyEnvironment& environment,
                           const std::optional<DesktopProxySetting>& desktop = std::nullopt);

// What an address's traffic goes through under the plan: "direct", the proxy (credentials
// masked), or "the desktop's proxy setting".
std::string ProxyForAddress(const EffectiveProxy& proxy, const std::string& address);

// Whether host (a name or an address; port 0 for none) matches a bypass entry.
bool BypassMatches(const std::string& entry, const std::string& host, int port);

// The way a failed page's probe takes to an address under the plan: the pages' own.
ProbeRoute ProbeRouteUnder(const EffectiveProxy& proxy, const std::string& address);

// One line naming the proxy in use, for doctor and proxy show.
std::string DescribeProxy(const EffectiveProxy& proxy);

// The proxy variables a program the client starts is given, so it reaches the network as the
// pages do: http_proxy, https_proxy, all_proxy and no_proxy (an empty value unsets the
// variable's use). Under the desktop's setting only no_proxy gains loopback.
std::vector<std::pair<std::string, std::string>> ProxyVariablesFor(const EffectiveProxy& proxy,
                                                                   const ProxyEnvironment& environment);

} // namespace telvara
