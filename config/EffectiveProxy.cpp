// The effective-proxy decision.
#include "config/EffectiveProxy.h"

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>

namespace telvara {

namespace {

// Returns the lower-case variable when it is set and non-empty, else the upper-case one, else "".
// An empty lower-case value does not hide a set upper-case one.
std::string Variable(const char* lower, const char* upper)
{
    const char* value = std::getenv(lower);
    if (value == nullptr || *value == '\0')
        value = std::getenv(upper);
    return value != nullptr ? value : "";
}

// Only ASCII A to Z are folded; other bytes pass through unchanged.
std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Joins with a bare comma and no spaces, the form no_proxy takes; an empty list gives "".
std::string Join(const std::vector<std::string>& entries)
{
    std::string joined;
    for (const auto& entry : entries)
        joined += (joined.empty() ? "" : ",") + entry;
    return joined;
}

// Each loopback entry is appended only when no entry already equals it exactly, so the caller's
// entries keep their order ahead of loopback. Duplicates already in entries are not removed.
void AddLoopback(std::vector<std::string>& entries)
{
    for (const auto& loopback : LoopbackBypass()) {
        bool present = false;
        for (const auto& entry : entries)
            present = present || entry == loopback;
        if (!present)
            entries.push_back(loopback);
    }
}

// An environment proxy: a value without a scheme is an http proxy, as other programs take it.
std::optional<ProxyUrl> EnvironmentProxy(const char* name, const std::string& value, std::vector<std::string>& notes)
{
    if (value.empty())
        return std::nullopt;
    std::string text = value.find("://") == std::string::npos ? "http://" + value : value;
    auto parsed = ParseProxyUrl(text);
    // A value that does not parse is recorded in notes and dropped, so one bad variable does not
    // stop the others from being used.
    if (auto* error = std::get_if<ProxyInputError>(&parsed)) {
        notes.push_back(std::string(name) + " is left out: " + error->message);
        return std::nullopt;
    }
    return std::get<ProxyUrl>(std::move(parsed));
}

// What the engine is given for a proxy: a SOCKS proxy takes its credentials in the URL, an HTTP
// proxy is answered when it asks (407).
std::string EngineAddress(const ProxyUrl& url)
{
    return url.scheme == "socks5" ? url.Stored() : url.Address();
}

// Every proxy goes into proxies, which ProxyForAddress and ProxyVariablesFor search by engine
// address. Only non-SOCKS proxies with credentials also get a host-and-port credential entry,
// because a SOCKS proxy already carries its credentials in its engine address.
void AddCredentials(EffectiveProxy& proxy, const ProxyUrl& url)
{
    proxy.proxies.push_back(url);
    if (url.HasCredentials() && url.scheme != "socks5")
        proxy.plan.credentials.push_back(ProxyCredential{url.host, url.port, url.user, url.password});
}

struct AddressParts {
    std::string scheme;
    std::string host;
    int port = 0;
};

std::optional<AddressParts> SplitAddress(const std::string& address)
{
    size_t separator = address.find("://");
    if (separator == std::string::npos)
        return std::nullopt;
    AddressParts parts;
    parts.scheme = Lower(address.substr(0, separator));
    std::string authority = address.substr(separator + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string portText;
    // A bracketed IPv6 host has colons of its own, so the port is looked for only after "]". An
    // unclosed bracket yields no result.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        parts.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            portText = authority.substr(close + 2);
    } else {
        size_t colon = authority.find(':');
        parts.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
    }
    parts.host = Lower(parts.host);
    parts.port = portText.empty() ? 0 : std::atoi(portText.c_str());
    return parts;
}

// The address bytes of an IPv4 or IPv6 text; empty for a name.
std::vector<unsigned char> AddressBytes(const std::string& text)
{
    // The buffer is sized for IPv6, the larger family; IPv4 uses only its first 4 bytes.
    unsigned char buffer[16];
    if (inet_pton(AF_INET, text.c_str(), buffer) == 1)
        return std::vector<unsigned char>(buffer, buffer + 4);
    if (inet_pton(AF_INET6, text.c_str(), buffer) == 1)
        return std::vector<unsigned char>(buffer, buffer + 16);
    return {};
}

bool InRange(const std::string& range, const std::string& host)
{
    size_t slash = range.find('/');
    std::vector<unsigned char> base = AddressBytes(range.substr(0, slash));
    std::vector<unsigned char> address = AddressBytes(host);
    // Only address ranges of the same family as the host can match, and a named host never matches
    // a range.
    if (base.empty() || base.size() != address.size())
        return false;
    int bits = std::atoi(range.c_str() + slash + 1);
    for (size_t i = 0; i < base.size() && bits > 0; ++i, bits -= 8) {
        int mask = bits >= 8 ? 0xff : (0xff << (8 - bits)) & 0xff;
        if ((base[i] & mask) != (address[i] & mask))
            return false;
    }
    return true;
}

std::optional<ProxyUrl> DesktopProxy(const char* scheme, const std::string& host, int port,
                                     std::vector<std::string>& notes)
{
    if (host.empty() || port <= 0)
        return std::nullopt;
    // An IPv6 host is put in brackets so that its colons are not read as the port separator.
    bool v6 = host.find(':') != std::string::npos;
    return EnvironmentProxy("the desktop's proxy setting",
                            std::string(scheme) + "://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port),
                            notes);
}

// The desktop's named proxies become the engine's own, so loopback can be kept direct; a
// configuration script stays with the engine's resolver.
void FollowDesktop(EffectiveProxy& proxy, const DesktopProxySetting& desktop)
{
    // A configuration script leaves the plan in System mode, so the engine's resolver evaluates
    // it.
    if (desktop.mode == DesktopProxySetting::Mode::Auto)
        return;
    if (desktop.mode == DesktopProxySetting::Mode::None) {
        proxy.plan.mode = ProxyMode::Direct;
        return;
    }
    std::optional<ProxyUrl> http = DesktopProxy("http", desktop.httpHost, desktop.httpPort, proxy.notes);
    if (http && !desktop.httpUser.empty()) {
        http->user = desktop.httpUser;
        http->password = desktop.httpPassword;
    }
    // With one proxy for all protocols, https reuses the http proxy, including the desktop's http
    // credentials, and SOCKS is ignored. Only the http entry carries credentials; the https and
    // SOCKS entries are built without them.
    std::optional<ProxyUrl> https =
        desktop.sameForAll ? http : DesktopProxy("http", desktop.httpsHost, desktop.httpsPort, proxy.notes);
    std::optional<ProxyUrl> socks =
        desktop.sameForAll ? std::nullopt : DesktopProxy("socks5", desktop.socksHost, desktop.socksPort, proxy.notes);
    proxy.plan.mode = ProxyMode::Custom;
    // The default proxy covers any scheme without its own entry: the shared http proxy when one
    // proxy serves all, else the SOCKS proxy.
    if (desktop.sameForAll && http) {
        proxy.plan.defaultProxy = EngineAddress(*http);
    } else if (socks) {
        proxy.plan.defaultProxy = EngineAddress(*socks);
        AddCredentials(proxy, *socks);
    }
    if (http) {
        proxy.plan.schemeProxies.emplace_back("http", EngineAddress(*http));
        AddCredentials(proxy, *http);
    }
    if (https) {
        proxy.plan.schemeProxies.emplace_back("https", EngineAddress(*https));
        // With one proxy for all, https is the same URL as http, already recorded, so it is not
        // added a second time.
        if (!desktop.sameForAll)
            AddCredentials(proxy, *https);
    }
    // A manual setting where no proxy is usable, such as every host empty or every port 0, falls
    // back to direct rather than a Custom plan with nothing in it.
    if (!http && !https && !socks) {
        proxy.plan.mode = ProxyMode::Direct;
        return;
    }
    for (const auto& host : desktop.ignoreHosts) {
        auto parsed = ParseBypassList(host);
        if (auto* entries = std::get_if<std::vector<std::string>>(&parsed))
            proxy.plan.ignoreHosts.insert(proxy.plan.ignoreHosts.end(), entries->begin(), entries->end());
        else
            proxy.notes.push_back("the desktop's ignored host left out: " + std::get<ProxyInputError>(parsed).message);
    }
    AddLoopback(proxy.plan.ignoreHosts);
}

} // namespace

const std::vector<std::string>& LoopbackBypass()
{
    static const std::vector<std::string> entries{"localhost", "127.0.0.0/8", "::1"};
    return entries;
}

ProxyEnvironment ProxyEnvironment::FromProcess()
{
    return ProxyEnvironment{Variable("http_proxy", "HTTP_PROXY"), Variable("https_proxy", "HTTPS_PROXY"),
                            Variable("all_proxy", "ALL_PROXY"), Variable("no_proxy", "NO_PROXY")};
}

// The checks run in a fixed order: the client's "none", then its own URL, then the environment,
// then the desktop. A Custom choice without a URL falls through to the system behaviour.
EffectiveProxy DecideProxy(const ProxyChoice& choice, const ProxyEnvironment& environment,
                           const std::optional<DesktopProxySetting>& desktop)
{
    EffectiveProxy proxy;
    if (choice.mode == ProxyChoiceMode::NoProxy) {
        proxy.source = ProxySource::OwnNone;
        proxy.plan.mode = ProxyMode::Direct;
        return proxy;
    }
    if (choice.mode == ProxyChoiceMode::Custom && choice.url) {
        proxy.source = ProxySource::OwnSetting;
        proxy.plan.mode = ProxyMode::Custom;
        proxy.plan.defaultProxy = EngineAddress(*choice.url);
        proxy.plan.ignoreHosts = choice.bypass;
        AddLoopback(proxy.plan.ignoreHosts);
        AddCredentials(proxy, *choice.url);
        return proxy;
    }
    // Only http_proxy, https_proxy and all_proxy count here; a lone no_proxy leaves the decision
    // to the desktop.
    if (environment.Empty()) {
        proxy.source = ProxySource::Desktop;
        proxy.plan.mode = ProxyMode::System;
        if (desktop)
            FollowDesktop(proxy, *desktop);
        return proxy;
    }
    proxy.source = ProxySource::Environment;
    std::vector<std::string> bypass;
    // Entries of no_proxy are taken one by one: one bad entry does not lose the others.
    size_t start = 0;
    const std::string& noProxy = environment.noProxy;
    // Splits on commas. A trailing comma ends the loop, and blank entries that fail to parse are
    // skipped without a note.
    while (start < noProxy.size()) {
        size_t end = noProxy.find(',', start);
        if (end == std::string::npos)
            end = noProxy.size();
        std::string entry = noProxy.substr(start, end - start);
        start = end + 1;
        auto parsed = ParseBypassList(entry);
        if (auto* entries = std::get_if<std::vector<std::string>>(&parsed)) {
            bypass.insert(bypass.end(), entries->begin(), entries->end());
        } else if (entry.find_first_not_of(" \t") != std::string::npos) {
            std::string trimmed = entry.substr(entry.find_first_not_of(" \t"));
            // An entry made only of stars and blanks, such as "*" or " ** ", disables proxying.
            // The source stays Environment, which DescribeProxy reports as no_proxy=*.
            if (trimmed.substr(0, 1) == "*" && trimmed.find_first_not_of(" \t*") == std::string::npos) {
                // "*": nothing goes through a proxy.
                proxy.plan.mode = ProxyMode::Direct;
                return proxy;
            }
            proxy.notes.push_back("no_proxy entry left out: " + std::get<ProxyInputError>(parsed).message);
        }
    }
    std::optional<ProxyUrl> http = EnvironmentProxy("http_proxy", environment.httpProxy, proxy.notes);
    std::optional<ProxyUrl> https = EnvironmentProxy("https_proxy", environment.httpsProxy, proxy.notes);
    std::optional<ProxyUrl> all = EnvironmentProxy("all_proxy", environment.allProxy, proxy.notes);
    // When every environment proxy was refused, the desktop setting decides instead. The notes
    // about the refused variables are kept.
    if (!http && !https && !all) {
        proxy.source = ProxySource::Desktop;
        proxy.plan.mode = ProxyMode::System;
        if (desktop)
            FollowDesktop(proxy, *desktop);
        return proxy;
    }
    proxy.plan.mode = ProxyMode::Custom;
    // all_proxy becomes the default, and http_proxy and https_proxy override it for their schemes.
    if (all) {
        proxy.plan.defaultProxy = EngineAddress(*all);
        AddCredentials(proxy, *all);
    }
    if (http) {
        proxy.plan.schemeProxies.emplace_back("http", EngineAddress(*http));
        AddCredentials(proxy, *http);
    }
    if (https) {
        proxy.plan.schemeProxies.emplace_back("https", EngineAddress(*https));
        AddCredentials(proxy, *https);
    }
    proxy.plan.ignoreHosts = std::move(bypass);
    AddLoopback(proxy.plan.ignoreHosts);
    return proxy;
}

// host is compared as given, so the caller passes it lower-case, as SplitAddress produces it. Port
// 0 in the entry means any port.
bool BypassMatches(const std::string& entry, const std::string& host, int port)
{
    if (entry == "*")
        return true;
    // An entry with "/" is an address range. A named host never falls in one.
    if (entry.find('/') != std::string::npos)
        return InRange(entry, host);
    std::string name = entry;
    int entryPort = 0;
    // An address literal is kept whole, because an IPv6 text such as "::1" would otherwise be
    // split at its colons as host and port. Other entries are parsed as "name:port" behind a dummy
    // scheme.
    if (!AddressBytes(entry).empty()) {
        name = entry;
    } else if (auto parts = SplitAddress("x://" + entry)) {
        name = parts->host;
        entryPort = parts->port;
    }
    if (entryPort != 0 && entryPort != port)
        return false;
    std::vector<unsigned char> entryBytes = AddressBytes(name);
    // An address entry matches only the same address, compared as bytes, so "::1" and
    // "0:0:0:0:0:0:0:1" match each other.
    if (!entryBytes.empty())
        return entryBytes == AddressBytes(host);
    // "*.corp" and ".corp" both become the suffix "corp". This matches "corp" itself and "a.corp",
    // because a dot must precede the suffix, but not "xcorp".
    if (name.substr(0, 2) == "*.")
        name = name.substr(2);
    else if (name.substr(0, 1) == ".")
        name = name.substr(1);
    name = Lower(name);
    return host == name ||
           (host.size() > name.size() && host.compare(host.size() - name.size(), name.size(), name) == 0 &&
            host[host.size() - name.size() - 1] == '.');
}

ProbeRoute ProbeRouteUnder(const EffectiveProxy& proxy, const std::string& address)
{
    std::optional<AddressParts> parts = SplitAddress(address);
    if (!parts)
        return {ProbeRoute::Kind::Direct, {}};
    const NetworkProxyPlan& plan = proxy.plan;
    // Only a Custom plan has its own bypass list. In the other modes loopback is still checked
    // first, so a loopback address is direct even under the desktop's setting.
    const std::vector<std::string>& bypass = plan.mode == ProxyMode::Custom ? plan.ignoreHosts : LoopbackBypass();
    for (const auto& entry : bypass) {
        if (BypassMatches(entry, parts->host, parts->port))
            return {ProbeRoute::Kind::Direct, {}};
    }
    if (plan.mode == ProxyMode::Direct)
        return {ProbeRoute::Kind::Direct, {}};
    if (plan.mode == ProxyMode::System)
        return {ProbeRoute::Kind::Desktop, {}};
    std::string engineAddress = plan.defaultProxy;
    // The loop does not stop at the first match, so the last entry for a scheme wins over earlier
    // ones and over the default.
    for (const auto& [scheme, schemeProxy] : plan.schemeProxies) {
        if (scheme == parts->scheme)
            engineAddress = schemeProxy;
    }
    if (engineAddress.empty())
        return {ProbeRoute::Kind::Direct, {}};
    return {ProbeRoute::Kind::Proxy, engineAddress};
}

std::string ProxyForAddress(const EffectiveProxy& proxy, const std::string& address)
{
    const ProbeRoute route = ProbeRouteUnder(proxy, address);
    switch (route.kind) {
    case ProbeRoute::Kind::Direct: return "direct";
    case ProbeRoute::Kind::Desktop: return "the desktop's proxy setting";
    case ProbeRoute::Kind::Proxy: break;
    }
    // Maps the engine address back to its URL so that Display can show it. An address with no
    // matching URL is reported as direct.
    for (const auto& url : proxy.proxies) {
        if (EngineAddress(url) == route.proxy)
            return url.Display();
    }
    return "direct";
}

std::string DescribeProxy(const EffectiveProxy& proxy)
{
    switch (proxy.source) {
    case ProxySource::OwnNone: return "none (telvara-ctl proxy none): every address direct";
    case ProxySource::OwnSetting: {
        std::string text = "the client's own: " + (proxy.proxies.empty() ? "" : proxy.proxies.front().Display());
        return text + ", bypassed by " + Join(proxy.plan.ignoreHosts);
    }
    case ProxySource::Environment: {
        if (proxy.plan.mode == ProxyMode::Direct)
            return "system (the environment's no_proxy=*): every address direct";
        std::string text = "system, from the environment:";
        for (const auto& url : proxy.proxies)
            text += " " + url.Display();
        return text + ", bypassed by " + Join(proxy.plan.ignoreHosts);
    }
    case ProxySource::Desktop: break;
    }
    if (proxy.plan.mode == ProxyMode::Direct)
        return "system (the desktop's setting): every address direct";
    if (proxy.plan.mode == ProxyMode::Custom) {
        std::string text = "system, from the desktop's setting:";
        for (const auto& url : proxy.proxies)
            text += " " + url.Display();
        return text + ", bypassed by " + Join(proxy.plan.ignoreHosts);
    }
    // Reached when the desktop source stays in System mode: the setting is a configuration script
    // or no desktop setting was given.
    return "system: the desktop's proxy setting (GNOME's settings or libproxy)";
}

std::vector<std::pair<std::string, std::string>> ProxyVariablesFor(const EffectiveProxy& proxy,
                                                                   const ProxyEnvironment& environment)
{
    std::vector<std::pair<std::string, std::string>> variables;
    auto set = [&variables](const char* lower, const char* upper, const std::string& value) {
        variables.emplace_back(lower, value);
        variables.emplace_back(upper, value);
    };
    switch (proxy.plan.mode) {
    case ProxyMode::Direct:
        set("http_proxy", "HTTP_PROXY", "");
        set("https_proxy", "HTTPS_PROXY", "");
        set("all_proxy", "ALL_PROXY", "");
        set("no_proxy", "NO_PROXY", "*");
        break;
    case ProxyMode::Custom: {
        // Each variable names the proxy the engine uses for its scheme, with its credentials.
        auto stored = [&proxy](const std::string& engineAddress) {
            for (const auto& url : proxy.proxies) {
                if (EngineAddress(url) == engineAddress)
                    return url.Stored();
            }
            return engineAddress;
        };
        auto forScheme = [&proxy](const std::string& scheme) {
            for (const auto& [name, address] : proxy.plan.schemeProxies) {
                if (name == scheme)
                    return address;
            }
            return proxy.plan.defaultProxy;
        };
        set("http_proxy", "HTTP_PROXY", stored(forScheme("http")));
        set("https_proxy", "HTTPS_PROXY", stored(forScheme("https")));
        set("all_proxy", "ALL_PROXY", stored(proxy.plan.defaultProxy));
        set("no_proxy", "NO_PROXY", Join(proxy.plan.ignoreHosts));
        break;
    }
    case ProxyMode::System: {
        // The started program keeps its inherited proxy variables. Only no_proxy is rewritten: the
        // environment's whole no_proxy text as one item, followed by the loopback entries.
        std::vector<std::string> bypass;
        if (!environment.noProxy.empty())
            bypass.push_back(environment.noProxy);
        for (const auto& loopback : LoopbackBypass())
            bypass.push_back(loopback);
        set("no_proxy", "NO_PROXY", Join(bypass));
        break;
    }
    }
    return variables;
}

} // namespace telvara
