// The navigation filter: error addresses, downloads, refused addresses, page commands.
#include "browser/NavigationFilter.h"

namespace telvara {

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return !part.empty() && text.find(part) != std::string::npos;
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
    if (LooksLikeCommand(address) && !rules.trustedOrigins.IsTrusted(sourcePage))
        return NavigationVerdict::Untrusted;
    return NavigationVerdict::Candidate;
}

} // namespace telvara
