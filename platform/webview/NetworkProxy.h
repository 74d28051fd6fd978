// The proxy the pages' network traffic goes through, as the web engine is told it.
#pragma once

#include "diag/Secret.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace telvara {

// A proxy's user name and password, known for the proxy at host:port.
struct ProxyCredential {
    std::string host;
    int port = 0;
    std::string user;
    Secret password;
};

// How the engine reaches the network.
enum class ProxyMode {
    System, // the desktop's setting through GLib's resolver (GNOME's settings, libproxy)
    Direct, // no proxy at all
    Custom, // the proxies below
};

// The engine's proxy setting. Addresses are proxy URLs without credentials
// ("http://proxy.example:3128", "socks5://10.0.0.1:1080").
struct NetworkProxyPlan {
    ProxyMode mode = ProxyMode::System;
    std::string defaultProxy;                                       // any scheme without one of its own
    std::vector<std::pair<std::string, std::string>> schemeProxies; // scheme, proxy URL
    std::vector<std::string> ignoreHosts;                           // hosts, domains, addresses, ranges
    std::vector<ProxyCredential> credentials;                       // used without asking the user

    // Whether the engine would be told something else (credentials are not part of the setting).
    bool SameSetting(const NetworkProxyPlan& other) const
    {
        return mode == other.mode && defaultProxy == other.defaultProxy && schemeProxies == other.schemeProxies &&
               ignoreHosts == other.ignoreHosts;
    }
};

// Where the plan comes from: asked before each navigation a page host starts or a page asks for,
// so a changed setting applies to the next one without a restart. Without a source the engine
// keeps the desktop's setting.
void SetNetworkProxySource(std::function<NetworkProxyPlan()> source);

// Asks the source and hands a changed setting to the engine (every page host, cookie and
// download traffic included: they share one network session).
void RefreshNetworkProxy();

// What the proxy password prompt asks of the rest of the client.
struct ProxyPromptHooks {
    // A prompt opened: nothing else the user sees may look hung behind it.
    std::function<void()> promptShown;
    // The user name remembered for the proxy at host:port, whose password the keyring may hold.
    std::function<std::optional<std::string>(const std::string& host, int port)> rememberedUser;
    // The user asked to remember user for the proxy (the password goes to the keyring).
    std::function<void(const std::string& host, int port, const std::string& user)> rememberUser;
};
void SetProxyPromptHooks(ProxyPromptHooks hooks);

} // namespace telvara
