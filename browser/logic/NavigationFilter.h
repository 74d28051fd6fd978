// The decision taken for each navigation before it starts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "browser/logic/CommandStarter.h"
#include "browser/logic/LocalPage.h"
#include "browser/logic/TrustedOrigins.h"

namespace telvara {

// The commands of the main window's command table (mainwnd/logic/PageCommandTable.h); the
// filter only hands them on.
enum class PageCommand;

// The command table's lookup: the command an address names, or nothing.
using PageCommandFinder = std::function<std::optional<PageCommand>(std::string_view address)>;

// What a command does to the navigation that carried it.
enum class AfterCommand {
    CancelNavigation, // a "$" address: the command is taken in place of the navigation
    GoOn,             // an "app:" address the table knows: the command runs and the address loads
};

namespace verdict {
// Let the navigation go on.
struct Allow {
    bool operator==(const Allow&) const = default;
};
// "https://" off the trusted origins, or "/me": cancel, nothing else.
struct Cancel {
    bool operator==(const Cancel&) const = default;
};
// The download host: open the address in the user's browser, cancel here.
struct OpenOutside {
    bool operator==(const OpenOutside&) const = default;
};
// A command (or a download address to open outside) the client does not take from where it
// came: cancel, and log why.
struct Refused {
    CommandRefusal reason = CommandRefusal::None;
    bool operator==(const Refused&) const = default;
};
// A command from a trusted starter: the command handler runs it. A "$" address that holds no word
// of the table is a command too (taken, and nothing runs).
struct Command {
    std::optional<PageCommand> command;
    AfterCommand after = AfterCommand::CancelNavigation;
    bool operator==(const Command&) const = default;
};
// A browser error address: show the local error page of this kind, let the navigation go on.
struct ErrorPage {
    ErrorPageSize kind = ErrorPageSize::Full;
    bool operator==(const ErrorPage&) const = default;
};
} // namespace verdict

using NavigationVerdict = std::variant<verdict::Allow, verdict::Cancel, verdict::OpenOutside, verdict::Refused,
                                       verdict::Command, verdict::ErrorPage>;

// Whether the engine is told to drop the navigation.
bool CancelsNavigation(const NavigationVerdict& verdict);

struct NavigationRules {
    // The host name of the download server, whose web addresses open outside the client; none
    // when empty. The address's host must be this name (in any case), not merely hold it.
    std::string downloadHost;
    TrustedOrigins trustedOrigins;
    // Without a finder every command is one the table does not know.
    PageCommandFinder findCommand;
};

// An address as the engine will use it (percent-encoded) and as text (decoded): origins and
// hosts are taken from the first, command words matched in the second.
struct NavigationAddress {
    std::string raw;
    std::string text;
};

// True for addresses that carry a command for the client (a "$" command word or "app:").
bool LooksLikeCommand(const std::string& address);
// True when the web address's host is host (in any case), taken from the address as it is.
bool IsOnHost(const std::string& rawAddress, const std::string& host);

// Tests the address in order; the first that matches decides. Matching is plain, case-sensitive
// substring search of the text, except that an https address on a trusted origin is treated as
// the http ones are (loaded, and checked for a command) instead of being cancelled, and that the
// download host is the address's own host. A command, and a download address from a server's
// redirect, are taken only when JudgeCommandStarter (JudgeRedirect) finds nothing against the
// document that started it; the command table is asked once, here, and its answer travels in
// the verdict.
NavigationVerdict FilterNavigation(const NavigationAddress& address, const NavigationStarter& starter,
                                   const NavigationRules& rules);
// The same for an address as the engine gives it, decoded here.
NavigationVerdict FilterNavigation(const std::string& rawAddress, const NavigationStarter& starter,
                                   const NavigationRules& rules);
// The last step of FilterNavigation, for an address trusted to carry a command: a "$" address
// is a Command that cancels its navigation (whether or not findCommand knows its word), an
// address findCommand knows without a "$" a Command that goes on; anything else is Allow.
NavigationVerdict ClassifyCommand(const std::string& address, const PageCommandFinder& findCommand);
// The same as FilterNavigation, knowing only the top page (no Referer, no frame reports).
NavigationVerdict FilterNavigation(const std::string& rawAddress, const std::string& sourcePage,
                                   const NavigationRules& rules);

} // namespace telvara
