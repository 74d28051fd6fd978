// The navigation filter: error addresses, downloads, refused addresses, page commands.
#include "browser/NavigationFilter.h"

#include <glib.h>

namespace telvara {

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return !part.empty() && text.find(part) != std::string::npos;
}

// An address that is itself https (not one that merely mentions "https://") on a trusted origin.
bool TrustedHttpsAddress(const std::string& address, const TrustedOrigins& trusted)
{
    const std::optional<std::string> origin = WebOriginOf(address);
    return origin && g_ascii_strncasecmp(origin->c_str(), "https:", 6) == 0 && trusted.IsTrusted(*origin);
}

} // namespace

bool LooksLikeCommand(const std::string& address)
{
    return Contains(address, "$") || address.starts_with("app:");
}

NavigationVerdict FilterNavigation(const std::string& address, const NavigationStarter& starter,
                                   const NavigationRules& rules)
{
    if (Contains(address, "res://"))
        return NavigationVerdict::ShowErrorPage;
    if (Contains(address, rules.downloadHost))
        return NavigationVerdict::OpenOutside;
    if (Contains(address, "https://") && !TrustedHttpsAddress(address, rules.trustedOrigins))
        return NavigationVerdict::Cancel;
    if (Contains(address, "/me"))
        return NavigationVerdict::Cancel;
    if (LooksLikeCommand(address) &&
        JudgeCommandStarter(address, starter, rules.trustedOrigins) != CommandRefusal::None)
        return NavigationVerdict::Untrusted;
    return NavigationVerdict::Candidate;
}

NavigationVerdict FilterNavigation(const std::string& address, const std::string& sourcePage,
                                   const NavigationRules& rules)
{
    NavigationStarter starter;
    starter.topPage = sourcePage;
    return FilterNavigation(address, starter, rules);
}

} // namespace telvara
