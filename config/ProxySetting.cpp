// Parsing and checking of proxy URLs and bypass lists.
#include "config/ProxySetting.h"

#include "platform/GObjectHolders.h"

#include <arpa/inet.h>

#include <array>
#include <charconv>

namespace telvara {

namespace {

struct SchemeEntry {
    std::string_view scheme;
    int usualPort;
};

constexpr std::array<SchemeEntry, 3> kSchemes{{{"http", 80}, {"https", 443}, {"socks5", 1080}}};

ProxyInputError Error(std::string message)
{
    return ProxyInputError{std::move(message)};
}

// ASCII letters only; every other byte, including UTF-8, passes through unchanged.
std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The text of a URL's user name or password; none when a "%" is not followed by two hex digits or
// stands for a NUL.
std::optional<std::string> PercentDecode(std::string_view text)
{
    // The view is copied so the GLib call gets a terminated string; the returned buffer is owned
    // and freed by GCharPtr.
    const std::string escaped(text);
    GCharPtr decoded{g_uri_unescape_segment(escaped.c_str(), nullptr, nullptr)};
    if (decoded == nullptr)
        return std::nullopt;
    return std::string(decoded.get());
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Only unreserved characters stay; every other byte becomes %XX in upper-case hex, so "p@ss:1"
    // gives "p%40ss%3A1" and the ':' and '@' that Stored adds stay unambiguous.
    for (unsigned char c : text) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 15];
        }
    }
    return encoded;
}

bool IsIpv4(std::string_view text)
{
    in_addr address{};
    // inet_pton needs a terminated string, hence the copy; it returns 1 only for a complete
    // address of that family.
    return inet_pton(AF_INET, std::string(text).c_str(), &address) == 1;
}

bool IsIpv6(std::string_view text)
{
    in6_addr address{};
    return inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

// A DNS name: labels of letters, digits, '-' and '_', none empty, none beginning or ending in '-'.
bool IsHostName(std::string_view text)
{
    if (text.empty() || text.size() > 253)
        return false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('.', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view label = text.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label) {
            bool allowed =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
            if (!allowed)
                return false;
        }
        // After the last label start becomes size() + 1, which ends the loop.
        start = end + 1;
    }
    return true;
}

std::optional<int> ParsePort(std::string_view text)
{
    int port = 0;
    auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), port);
    // The whole text must be the number: "80" passes, while "80x", "+80" and "0" fail, and "-5"
    // parses but falls below 1.
    if (text.empty() || failure != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// Splits "host", "host:port", "[v6]" or "[v6]:port"; the port text is empty without one.
std::optional<std::pair<std::string_view, std::string_view>> SplitHostPort(std::string_view text)
{
    // Brackets mark an IPv6 host: "[::1]:443" gives "::1" and "443", "[::1]" gives an empty port,
    // and "[::1]x" or an unclosed bracket gives none.
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return std::nullopt;
        return std::make_pair(text.substr(1, close - 1), rest.empty() ? rest : rest.substr(1));
    }
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::make_pair(text, std::string_view());
    if (text.find(':', colon + 1) != std::string_view::npos)
        return std::nullopt; // an IPv6 address needs its brackets here
    // Text after the colon may be empty: "h:" gives host "h" and an empty port, which callers
    // treat as no port.
    return std::make_pair(text.substr(0, colon), text.substr(colon + 1));
}

std::string HostForUrl(const std::string& host)
{
    // Names and IPv4 addresses never contain ':', so a colon marks an IPv6 host, which needs
    // brackets before a port is appended.
    return host.find(':') != std::string::npos ? "[" + host + "]" : host;
}

bool IsAddressRange(std::string_view text)
{
    size_t slash = text.find('/');
    if (slash == std::string_view::npos)
        return false;
    std::string_view base = text.substr(0, slash);
    std::string_view length = text.substr(slash + 1);
    int bits = 0;
    auto [end, failure] = std::from_chars(length.data(), length.data() + length.size(), bits);
    if (length.empty() || failure != std::errc() || end != length.data() + length.size() || bits < 0)
        return false;
    if (IsIpv4(base))
        return bits <= 32;
    return IsIpv6(base) && bits <= 128;
}

std::optional<ProxyInputError> CheckBypassEntry(std::string_view entry)
{
    const std::string quoted = "\"" + std::string(entry) + "\"";
    // Checks run from the most telling message down: a scheme, then blanks, then ranges, since a
    // '/' is allowed only in a range.
    if (entry.find("://") != std::string_view::npos)
        return Error("the bypass entry " + quoted + " is a URL; give a host name, a domain or an address");
    if (entry.find_first_of(" \t\r\n") != std::string_view::npos)
        return Error("the bypass entry " + quoted + " holds a blank");
    if (entry.find('/') != std::string_view::npos) {
        if (IsAddressRange(entry))
            return std::nullopt;
        return Error("the bypass entry " + quoted +
                     " is not an address range (an address, \"/\" and a prefix length, such as 10.0.0.0/8)");
    }
    // A bare IPv6 address is accepted before splitting, because its several colons would make
    // SplitHostPort refuse it.
    if (IsIpv6(entry))
        return std::nullopt;
    auto parts = SplitHostPort(entry);
    if (!parts)
        return Error("the bypass entry " + quoted + " is not a host, a domain or an address");
    auto [host, port] = *parts;
    if (!port.empty() && !ParsePort(port))
        return Error("the bypass entry " + quoted + " has a port that is not a number from 1 to 65535");
    // A leading "*." or "." marks a domain and is dropped only for the name check:
    // "*.example:8080" tests "example". IPv6 counts below only in brackets, since a bare one
    // returned above.
    std::string_view name = host;
    if (name.substr(0, 2) == "*.")
        name.remove_prefix(2);
    else if (name.substr(0, 1) == ".")
        name.remove_prefix(1);
    if (IsHostName(name) || IsIpv4(host) || (entry.front() == '[' && IsIpv6(host)))
        return std::nullopt;
    return Error("the bypass entry " + quoted + " is not a host, a domain or an address");
}

// The text of a URL as a message may quote it: a password in it masked.
std::string QuotedUrl(std::string_view text)
{
    std::string shown(text);
    // Credentials run from the start of the authority (the text's start without a scheme) to the
    // last "@".
    size_t separator = shown.find("://");
    size_t start = separator == std::string::npos ? 0 : separator + 3;
    size_t at = shown.rfind('@');
    if (at != std::string::npos && at >= start) {
        size_t colon = shown.find(':', start);
        if (colon != std::string::npos && colon < at)
            shown.replace(colon + 1, at - colon - 1, MaskedText(at - colon - 1));
    }
    return "\"" + shown + "\"";
}

} // namespace

std::string ProxyUrl::Address() const
{
    // This form never carries credentials, and Display and Stored fall back to it when there is no
    // user.
    return scheme + "://" + HostForUrl(host) + ":" + std::to_string(port);
}

std::string ProxyUrl::Display() const
{
    if (!HasCredentials())
        return Address();
    return scheme + "://" + user + ":" + password.Masked() + "@" + HostForUrl(host) + ":" + std::to_string(port);
}

std::string ProxyUrl::Stored() const
{
    if (!HasCredentials())
        return Address();
    // Encoding again lets ParseProxyUrl read back the same user and password, even when they hold
    // ':', '@' or '%'.
    return scheme + "://" + PercentEncode(user) + ":" + PercentEncode(password.Reveal()) + "@" + HostForUrl(host) +
           ":" + std::to_string(port);
}

std::variant<ProxyUrl, ProxyInputError> ParseProxyUrl(std::string_view text)
{
    // Built once up front because most errors quote the input, with any password already masked.
    const std::string quoted = QuotedUrl(text);
    if (text.empty())
        return Error("the proxy URL is empty");
    if (text.find_first_of(" \t\r\n") != std::string_view::npos)
        return Error("the proxy URL " + quoted + " holds a blank");
    size_t separator = text.find("://");
    // A text starting with "://" has an empty scheme and counts as having none.
    if (separator == std::string_view::npos || separator == 0)
        return Error("the proxy URL " + quoted + " has no scheme; write it as http://HOST:PORT, https://HOST:PORT " +
                     "or socks5://HOST:PORT");
    ProxyUrl url;
    url.scheme = Lower(text.substr(0, separator));
    const SchemeEntry* known = nullptr;
    for (const auto& entry : kSchemes) {
        if (entry.scheme == url.scheme)
            known = &entry;
    }
    if (known == nullptr)
        return Error("the proxy URL " + quoted + " has the scheme \"" + url.scheme +
                     "\", which is not one of http, https and socks5");
    std::string_view rest = text.substr(separator + 3);
    if (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    if (rest.find_first_of("/?#") != std::string_view::npos)
        return Error("the proxy URL " + quoted +
                     " has a path, a query or a fragment; a proxy is only a host and a port");
    // The last '@' ends the credentials, so a raw '@' inside a password still parses; the password
    // starts after the first ':', so a ':' in a user name must be percent-encoded.
    size_t at = rest.rfind('@');
    if (at != std::string_view::npos) {
        std::string_view userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        size_t colon = userInfo.find(':');
        std::optional<std::string> user = PercentDecode(userInfo.substr(0, colon));
        // With no ':' the password is empty.
        std::optional<std::string> password =
            PercentDecode(colon == std::string_view::npos ? std::string_view() : userInfo.substr(colon + 1));
        if (!user || !password)
            return Error("the proxy URL's user name or password holds a \"%\" that is not followed by two hex digits");
        if (user->empty())
            return Error("the proxy URL has an \"@\" but no user name before it");
        url.user = std::move(*user);
        url.password = Secret(std::move(*password));
    }
    auto parts = SplitHostPort(rest);
    if (!parts || parts->first.empty())
        return Error("the proxy URL " + quoted + " has no host");
    auto [host, port] = *parts;
    // Brackets decide the host kind: inside them only IPv6, outside only a name or IPv4 address;
    // an unbracketed IPv6 address was already refused by SplitHostPort as having no host.
    bool bracketed = !rest.empty() && rest.front() == '[';
    if (bracketed ? !IsIpv6(host) : !(IsHostName(host) || IsIpv4(host)))
        return Error("the proxy URL's host \"" + std::string(host) + "\" is not a host name or an address");
    url.host = Lower(host);
    if (port.empty()) {
        url.port = known->usualPort;
    } else if (std::optional<int> number = ParsePort(port)) {
        url.port = *number;
    } else {
        return Error("the proxy URL's port \"" + std::string(port) + "\" is not a number from 1 to 65535");
    }
    return url;
}

std::variant<std::vector<std::string>, ProxyInputError> ParseBypassList(std::string_view text)
{
    std::vector<std::string> entries;
    size_t start = 0;
    // Entries are split on ',' and trimmed of spaces and tabs only; other blanks stay and make
    // CheckBypassEntry fail.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view entry = text.substr(start, end - start);
        while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t'))
            entry.remove_prefix(1);
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t'))
            entry.remove_suffix(1);
        if (entry.empty()) {
            // An empty entry is allowed only when the whole text is empty or blank: "" and "  "
            // give no entries, while "a,", ",a" and "a,,b" are errors.
            if (end < text.size() || !entries.empty() || start > 0)
                return Error("the bypass list \"" + std::string(text) + "\" has an empty entry");
        } else if (std::optional<ProxyInputError> error = CheckBypassEntry(entry)) {
            return *error;
        } else {
            // Kept lower-cased, including any port or range part.
            entries.push_back(Lower(entry));
        }
        start = end + 1;
    }
    return entries;
}

} // namespace telvara
