// The navigation filter: error addresses, downloads, refused addresses, page commands.
#include "browser/NavigationFilter.h"

#include <glib.h>

namespace telvara {

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    // An empty part counts as absent instead of matching every address.
    return !part.empty() && text.find(part) != std::string::npos;
}

// An address that is itself https (not one that merely mentions "https://") on a trusted origin.
bool TrustedHttpsAddress(const std::string& address, const TrustedOrigins& trusted)
{
    const std::optional<std::string> origin = WebOriginOf(address);
    // Only the first six characters are compared, ignoring case, so an "HTTPS:" origin passes too;
    // an address with no web origin is never taken as trusted.
    return origin && g_ascii_strncasecmp(origin->c_str(), "https:", 6) == 0 && trusted.IsTrusted(*origin);
}

} // namespace

bool LooksLikeCommand(const std::string& address)
{
    // A "$" anywhere, or an "app:" prefix matched case-sensitively, marks a command.
    return Contains(address, "$") || address.starts_with("app:");
}

bool CancelsNavigation(const NavigationVerdict& verdict)
{
    // A command cancels only when its own after-step says so; Allow and ErrorPage let the
    // navigation go on.
    if (const auto* command = std::get_if<verdict::Command>(&verdict))
        return command->after == AfterCommand::CancelNavigation;
    return std::holds_alternative<verdict::Cancel>(verdict) || std::holds_alternative<verdict::OpenOutside>(verdict) ||
           std::holds_alternative<verdict::Refused>(verdict);
}

NavigationVerdict FilterNavigation(const std::string& address, const NavigationStarter& starter,
                                   const NavigationRules& rules)
{
    if (Contains(address, "res://"))
        return verdict::ErrorPage{ErrorPageSize::Full};
    if (!rules.downloadHost.empty() && Contains(address, rules.downloadHost))
        return verdict::OpenOutside{};
    if (Contains(address, "https://") && !TrustedHttpsAddress(address, rules.trustedOrigins))
        return verdict::Cancel{};
    if (Contains(address, "/me"))
        return verdict::Cancel{};
    // Addresses with neither "$" nor "app:" load as they are; only the rest meet the starter
    // check.
    if (!LooksLikeCommand(address))
        return verdict::Allow{};
    // The starter is judged before the table is asked, so even an "app:" address the table does
    // not know is refused when its starter is judged against.
    if (const CommandRefusal refusal = JudgeCommandStarter(address, starter, rules.trustedOrigins);
        refusal != CommandRefusal::None)
        return verdict::Refused{refusal};
    return ClassifyCommand(address, rules.findCommand);
}

NavigationVerdict ClassifyCommand(const std::string& address, const PageCommandFinder& findCommand)
{
    // Without a finder no command is known: an "app:" address is then allowed, and a "$" one gives
    // a Command holding no command that still cancels.
    const std::optional<PageCommand> command = findCommand ? findCommand(address) : std::nullopt;
    // An "app:" address is a command only when the table knows it, and it still loads.
    if (!Contains(address, "$"))
        return command ? NavigationVerdict(verdict::Command{command, AfterCommand::GoOn}) : verdict::Allow{};
    return verdict::Command{command, AfterCommand::CancelNavigation};
}

NavigationVerdict FilterNavigation(const std::string& address, const std::string& sourcePage,
                                   const NavigationRules& rules)
{
    // Only the top page is known; the starter's other fields keep their defaults.
    NavigationStarter starter;
    starter.topPage = sourcePage;
    return FilterNavigation(address, starter, rules);
}

} // namespace telvara
