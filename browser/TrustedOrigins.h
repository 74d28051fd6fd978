// The pages the client takes commands from: its own local pages and the service's servers.
#pragma once

#include <string>
#include <vector>

namespace telvara {

class TrustedOrigins {
public:
    TrustedOrigins() = default;
    // installFolder: local pages under it are trusted ("file://" addresses). serverLinks: pages
    // on the same scheme, host and port as any of these links are trusted.
    TrustedOrigins(const std::string& installFolder, const std::vector<std::string>& serverLinks);

    bool IsTrusted(const std::string& pageAddress) const;

private:
    struct Origin {
        std::string scheme;
        std::string host;
        int port = -1;
        bool operator==(const Origin&) const = default;
    };
    static bool ParseOrigin(const std::string& address, Origin& origin);

    std::string m_localFolder; // canonical, with a trailing '/'; empty trusts no local page
    std::vector<Origin> m_origins;
};

} // namespace telvara
