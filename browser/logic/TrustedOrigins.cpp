// Origin comparison for the command filter.
#include "browser/logic/TrustedOrigins.h"

#include <glib.h>

#include "browser/logic/LocalPage.h"
#include "platform/GObjectHolders.h"

namespace telvara {

namespace {

std::string Canonical(const std::string& path)
{
    GCharPtr canonical(g_canonicalize_filename(path.c_str(), "/"));
    return canonical.get();
}

// The port an address of scheme names when it names none; none for a scheme without one.
std::optional<int> DefaultPort(const std::string& scheme)
{
    if (scheme == "http")
        return 80;
    if (scheme == "https")
        return 443;
    return std::nullopt;
}

} // namespace

std::optional<std::string> WebOriginOf(const std::string& address)
{
    size_t schemeLength = 0;
    if (g_ascii_strncasecmp(address.c_str(), "http://", 7) == 0)
        schemeLength = 7;
    else if (g_ascii_strncasecmp(address.c_str(), "https://", 8) == 0)
        schemeLength = 8;
    else
        return std::nullopt;
    return address.substr(0, address.find_first_of("/?#", schemeLength)) + "/";
}

TrustedOrigins::TrustedOrigins(const std::string& installFolder, const std::vector<std::string>& serverLinks)
{
    if (!installFolder.empty() && g_path_is_absolute(installFolder.c_str())) {
        // The client's own pages, not whatever else lies in the installation.
        m_localFolder = Canonical(installFolder + "/" + kLocalPageFolder);
        if (m_localFolder.back() != '/')
            m_localFolder += '/';
    }
    for (const std::string& link : serverLinks) {
        Origin origin;
        if (!ParseOrigin(link, origin))
            continue;
        m_origins.push_back(origin);
        if (origin.scheme == "http")
            m_origins.push_back(Origin{"https", origin.host, *DefaultPort("https")});
    }
}

bool TrustedOrigins::ParseOrigin(const std::string& address, Origin& origin)
{
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr)
        return false;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    bool usable = scheme != nullptr && host != nullptr && *host != '\0';
    if (usable) {
        origin.scheme = scheme;
        for (char& c : origin.scheme)
            c = g_ascii_tolower(c);
        origin.host = host;
        for (char& c : origin.host)
            c = g_ascii_tolower(c);
        origin.port = g_uri_get_port(uri);
        const std::optional<int> schemePort = DefaultPort(origin.scheme);
        if (origin.port < 0 && schemePort)
            origin.port = *schemePort;
        usable = schemePort.has_value();
    }
    g_uri_unref(uri);
    return usable;
}

bool TrustedOrigins::IsTrusted(const std::string& pageAddress) const
{
    if (g_str_has_prefix(pageAddress.c_str(), "file:")) {
        if (m_localFolder.empty())
            return false;
        // Only the path names the file. The query may hold anything (the error pages carry
        // their message there), and an escaped "/" in it would make the whole address unusable
        // as a file name.
        const std::string file = pageAddress.substr(0, pageAddress.find_first_of("?#"));
        GCharPtr path(g_filename_from_uri(file.c_str(), nullptr, nullptr));
        if (path == nullptr)
            return false;
        std::string canonical = Canonical(path.get());
        return canonical.compare(0, m_localFolder.size(), m_localFolder) == 0;
    }
    Origin origin;
    if (!ParseOrigin(pageAddress, origin))
        return false;
    for (const Origin& trusted : m_origins) {
        if (trusted == origin)
            return true;
    }
    return false;
}

bool TrustedOrigins::IsTrustedDocument(const std::string& origin, const std::string& address) const
{
    if (g_str_has_prefix(address.c_str(), "file:"))
        return IsTrusted(address);
    if (!g_str_has_prefix(origin.c_str(), "http://") && !g_str_has_prefix(origin.c_str(), "https://"))
        return false;
    // A serialised origin is scheme, host and port only; anything after them is no origin.
    if (origin.find_first_of("/?#@", origin.find("//") + 2) != std::string::npos)
        return false;
    return IsTrusted(origin + "/");
}

} // namespace telvara
