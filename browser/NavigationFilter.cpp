// The navigation filter: error addresses, downloads, refused addresses, page commands.
#include "browser/NavigationFilter.h"

#include <glib.h>

namespace telvara {

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return !part.empty() && text.find(part) != std::string::npos;
}

// A page's command word resolves against the address of the document that navigates, so a
// frame from another origin inside a trusted page shows itself in the command's own address.
// Only web addresses carry an origin; local and "app:" addresses are judged by the page alone.
bool CommandAddressTrusted(const std::string& address, const TrustedOrigins& trusted)
{
    constexpr size_t kSchemeLength = sizeof "http://" - 1;
    if (g_ascii_strncasecmp(address.c_str(), "http://", kSchemeLength) != 0)
        return true;
    // The origin alone is judged: the rest of a decoded command address need not parse.
    const size_t pathStart = address.find_first_of("/?#", kSchemeLength);
    return trusted.IsTrusted(address.substr(0, pathStart) + "/");
}

} // namespace

bool LooksLikeCommand(const std::string& address)
{
    return Contains(address, "$") || address.starts_with("app:");
}

NavigationVerdict FilterNavigation(const std::string& address, const std::string& sourcePage,
                                   const NavigationRules& rules)
{
    if (Contains(address, "res://"))
        return NavigationVerdict::ShowErrorPage;
    if (Contains(address, rules.downloadHost))
        return NavigationVerdict::OpenOutside;
    if (Contains(address, "https://") || Contains(address, "/me"))
        return NavigationVerdict::Cancel;
    if (LooksLikeCommand(address) &&
        (!rules.trustedOrigins.IsTrusted(sourcePage) || !CommandAddressTrusted(address, rules.trustedOrigins)))
        return NavigationVerdict::Untrusted;
    return NavigationVerdict::Candidate;
}

} // namespace telvara
