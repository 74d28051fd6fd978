// A proxy the user names: its URL and the hosts that bypass it, read and checked.
#pragma once

#include "diag/Secret.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace telvara {

// A proxy URL taken apart: scheme://[user[:password]@]host[:port][/].
struct ProxyUrl {
    std::string scheme; // "http", "https" or "socks5", lower case
    std::string host;   // a name, an IPv4 address or an IPv6 address without brackets
    int port = 0;       // the URL's port, or the scheme's usual one
    std::string user;   // percent-decoded; empty without credentials
    Secret password;    // percent-decoded

    bool HasCredentials() const { return !user.empty(); }
    // scheme://host:port without credentials (IPv6 hosts in brackets): what the engine is given.
    std::string Address() const;
    // The same with the user name and a masked password, for a person to read.
    std::string Display() const;
    // The full URL with credentials percent-encoded again, for the stored file only.
    std::string Stored() const;
};

// Why a text is not a proxy URL or a bypass list, in words for the user.
struct ProxyInputError {
    std::string message;
};

// Parses a proxy URL; the error names what is wrong (no scheme, an unknown scheme, no host, a
// bad port, a path after the host, ...).
std::variant<ProxyUrl, ProxyInputError> ParseProxyUrl(std::string_view text);

// Parses a comma-separated list of hosts that go direct: host names ("intranet.example"), domains
// (".example", "*.example"), IPv4 and IPv6 addresses, address ranges ("10.0.0.0/8", "fe80::/10"),
// each optionally with a port ("intranet.example:8080", "[::1]:443"). Blanks around entries are
// dropped; an empty list gives no entries.
std::variant<std::vector<std::string>, ProxyInputError> ParseBypassList(std::string_view text);

// What the user chose.
enum class ProxyChoiceMode {
    System,  // the desktop's proxy (the default)
    NoProxy, // no proxy
    Custom,  // the URL below
};

struct ProxyChoice {
    ProxyChoiceMode mode = ProxyChoiceMode::System;
    std::optional<ProxyUrl> url;     // set for Custom
    std::vector<std::string> bypass; // for Custom
};

} // namespace telvara
