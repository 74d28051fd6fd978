// The pages the client takes commands from: its own local pages and the service's servers.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace telvara {

// "scheme://authority/" of an http or https address (either scheme in any case), none for
// other addresses. The rest of the address need not parse: a decoded command address may not.
std::optional<std::string> WebOriginOf(const std::string& address);

class TrustedOrigins {
public:
    TrustedOrigins() = default;
    // installFolder: the local pages in its page folder "Z2Urav/html/" are trusted ("file://"
    // addresses), no other file of the installation. serverLinks: pages
    // on the same scheme, host and port as any of these links are trusted, and so are pages at
    // the https form of an http link's host on the https port 443 (a service that moves its
    // pages to https). An http page at an https link's host is not: that would trust a downgrade.
    TrustedOrigins(const std::string& installFolder, const std::vector<std::string>& serverLinks);

    bool IsTrusted(const std::string& pageAddress) const;
    // A document judged by its security origin ("http://host:port", "null" for an opaque one)
    // and its address: local pages by their path, every other document by its origin alone,
    // so a blank or srcdoc frame is what its parent is and a sandboxed one is trusted by none.
    bool IsTrustedDocument(const std::string& origin, const std::string& address) const;

private:
    struct Origin {
        std::string scheme;
        std::string host;
        int port = -1;
        bool operator==(const Origin&) const = default;
    };
    static bool ParseOrigin(const std::string& address, Origin& origin);

    std::string m_localFolder; // the page folder, canonical, with a trailing '/'; empty trusts none
    std::vector<Origin> m_origins;
};

} // namespace telvara
