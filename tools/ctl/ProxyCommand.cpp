// telvara-ctl proxy: the user's own proxy choice, kept for every installation the user runs.
#include "tools/ctl/CtlCommand.h"

#include "config/DataPaths.h"
#include "config/EffectiveProxy.h"
#include "config/ProxyFile.h"
#include "config/ServerList.h"
#include "platform/locale/Translation.h"

namespace telvara::ctl {

namespace {

// TrNoop only marks this text for translation; each use passes it through Tr, so help and every
// usage error print it in the user's language.
constexpr const char* kProxyUsage =
    TrNoop("usage: telvara-ctl proxy show|system|none\n"
           "       telvara-ctl proxy set URL [--bypass HOST,...]\n"
           "The proxy the client's pages, cookies, downloads and updater go through, for this user\n"
           "whichever installation runs (kept in $XDG_CONFIG_HOME/telvara/proxy.ini):\n"
           "  show     the choice and the proxy each of the service's addresses goes through\n"
           "  system   follow the desktop: the http_proxy, https_proxy and no_proxy variables, else\n"
           "           the desktop's proxy setting (the default)\n"
           "  none     no proxy at all\n"
           "  set URL  the proxy http://HOST:PORT, https://HOST:PORT or socks5://HOST:PORT, with an\n"
           "           optional USER:PASSWORD@ before the host (used without asking)\n"
           "  --bypass HOST,...  hosts that go direct: names, .domains, addresses, ranges (10.0.0.0/8)\n"
           "Loopback (localhost, 127.0.0.0/8, ::1) always goes direct. The running client applies a\n"
           "change at its next page load.\n");

// A proxy file path is empty when there is no configuration folder, so messages name that case
// instead of printing an empty path.
std::string ShownPath(const CtlEnvironment& environment)
{
    return environment.proxyFile.empty() ? Tr("(no configuration folder)") : environment.proxyFile;
}

// Writes first and prints only after the write succeeds, so a failed write leaves the old choice
// in place and prints no proxy line.
int Save(CtlContext& context, const ProxyChoice& choice)
{
    if (!SaveProxyChoice(context.environment.proxyFile, choice)) {
        context.err << "telvara-ctl: "
                    << TrFormat("the proxy choice could not be written to %s; nothing was changed",
                                ShownPath(context.environment).c_str())
                    << "\n";
        return kExitFailed;
    }
    // The effective proxy comes from the choice just written together with the proxy variables and
    // desktop setting, so the printed line is what the new choice resolves to in this session.
    EffectiveProxy proxy = DecideProxy(choice, context.environment.proxyEnvironment, context.environment.desktopProxy);
    context.out << "proxy: " << DescribeProxy(proxy) << "\n";
    return kExitOk;
}

// A damaged entry is reported on the error stream but does not fail the command: content.choice is
// still decided and shown, and the exit code stays kExitOk.
int Show(CtlContext& context)
{
    ProxyFileContent content = LoadProxyChoice(context.environment.proxyFile);
    if (content.damage)
        context.err << "telvara-ctl: "
                    << TrFormat("%s: the proxy entry is damaged and counts as \"system\": %s",
                                ShownPath(context.environment).c_str(), content.damage->c_str())
                    << "\n";
    EffectiveProxy proxy =
        DecideProxy(content.choice, context.environment.proxyEnvironment, context.environment.desktopProxy);
    context.out << "proxy: " << DescribeProxy(proxy) << "\n";
    for (const auto& note : proxy.notes)
        context.out << "note: " << note << "\n";
    // The service addresses come from the installation folder's server list; when that list is not
    // usable, only the proxy and its notes are printed, still with success.
    ServerListResult servers = LoadServerList(DataPaths::ForFolder(context.environment.installFolder));
    if (!servers.Usable())
        return kExitOk;
    // The pointers refer into servers, which outlives the loop below, so each name pairs with its
    // live link text.
    const std::pair<const char*, const std::string*> links[] = {
        {"homeLink", &servers.links.homeLink},
        {"loginLink", &servers.links.loginLink},
        {"regeditLink", &servers.links.regeditLink},
    };
    for (const auto& [name, link] : links)
        context.out << name << " " << *link << ": " << ProxyForAddress(proxy, *link) << "\n";
    return kExitOk;
}

// args[0] is "set", so scanning starts at 1; options and the URL may come in any order, and a
// later --bypass replaces an earlier one.
int Set(CtlContext& context)
{
    std::optional<std::string> urlText;
    std::string bypassText;
    for (size_t i = 1; i < context.args.size(); ++i) {
        const std::string& argument = context.args[i];
        if (argument == "--bypass") {
            if (i + 1 >= context.args.size())
                return UsageError(context, Tr("--bypass needs a list of hosts"), Tr(kProxyUsage));
            bypassText = context.args[++i];
        } else if (argument.starts_with("--bypass=")) {
            // Nine is the length of "--bypass=", so "--bypass=a,b" leaves "a,b".
            bypassText = argument.substr(9);
        } else if (argument.starts_with("-")) {
            return UsageError(context, TrFormat("unknown option %s", argument.c_str()), Tr(kProxyUsage));
        } else if (urlText) {
            return UsageError(context, Tr("proxy set takes one URL"), Tr(kProxyUsage));
        } else {
            urlText = argument;
        }
    }
    if (!urlText)
        return UsageError(context, Tr("proxy set needs a URL"), Tr(kProxyUsage));
    // The URL and the bypass list are both checked before anything is written, so an error in
    // either leaves the stored choice untouched.
    auto url = ParseProxyUrl(*urlText);
    if (const auto* error = std::get_if<ProxyInputError>(&url))
        return UsageError(context, TrFormat("%s; nothing was stored", error->message.c_str()), Tr(kProxyUsage));
    auto bypass = ParseBypassList(bypassText);
    if (const auto* error = std::get_if<ProxyInputError>(&bypass))
        return UsageError(context, TrFormat("%s; nothing was stored", error->message.c_str()), Tr(kProxyUsage));
    // Both std::get calls cannot throw, since the error alternatives were returned on above.
    return Save(context, ProxyChoice{ProxyChoiceMode::Custom, std::get<ProxyUrl>(std::move(url)),
                                     std::get<std::vector<std::string>>(std::move(bypass))});
}

} // namespace

int RunProxy(CtlContext& context)
{
    if (WantsHelp(context.args)) {
        context.out << Tr(kProxyUsage);
        return kExitOk;
    }
    if (context.args.empty())
        return UsageError(context, Tr("proxy needs an action"), Tr(kProxyUsage));
    const std::string& action = context.args.front();
    // "set" is dispatched before the count check because it alone takes further arguments; every
    // other action must stand alone.
    if (action == "set")
        return Set(context);
    if (context.args.size() != 1)
        return UsageError(context, TrFormat("proxy %s takes no arguments", action.c_str()), Tr(kProxyUsage));
    if (action == "show")
        return Show(context);
    if (action == "system")
        return Save(context, ProxyChoice{});
    if (action == "none")
        return Save(context, ProxyChoice{ProxyChoiceMode::NoProxy, std::nullopt, {}});
    return UsageError(context, TrFormat("unknown proxy action \"%s\"", action.c_str()), Tr(kProxyUsage));
}

// Gives the same decision as Show in a single line, without notes or addresses; a damaged entry is
// appended to the line rather than written to the error stream.
std::string DoctorProxyLine(const CtlEnvironment& environment)
{
    ProxyFileContent content = LoadProxyChoice(environment.proxyFile);
    EffectiveProxy proxy = DecideProxy(content.choice, environment.proxyEnvironment, environment.desktopProxy);
    std::string described = DescribeProxy(proxy);
    if (content.damage)
        described = TrFormat("%s (the stored proxy entry is damaged: %s)", described.c_str(), content.damage->c_str());
    return "proxy: " + described + "\n";
}

} // namespace telvara::ctl
