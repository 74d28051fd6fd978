// Fuzz entry point of the user's proxy file and the proxy URLs and bypass lists in it.
#include "fuzz/entries/FuzzTarget.h"
#include "fuzz/entries/ScratchFile.h"

#include "config/EffectiveProxy.h"
#include "config/ProxyFile.h"

namespace telvara::fuzz {

namespace {

bool SameUrl(const ProxyUrl& a, const ProxyUrl& b)
{
    return a.Address() == b.Address() && a.user == b.user && a.password.Reveal() == b.password.Reveal();
}

// A parsed URL stores and reads back as itself, and its address parses as the same proxy.
FuzzProblem CheckUrl(const ProxyUrl& url)
{
    auto stored = ParseProxyUrl(url.Stored());
    if (!std::holds_alternative<ProxyUrl>(stored) || !SameUrl(std::get<ProxyUrl>(stored), url))
        return std::string("a proxy URL does not read back from its stored form");
    auto address = ParseProxyUrl(url.Address());
    if (!std::holds_alternative<ProxyUrl>(address) || std::get<ProxyUrl>(address).Address() != url.Address())
        return std::string("a proxy URL's address does not read back");
    if (url.HasCredentials() && !url.password.empty() &&
        url.Display().find(url.password.Reveal()) != std::string::npos &&
        url.Display().find(url.password.Masked()) == std::string::npos)
        return std::string("the shown form of a proxy URL holds its password");
    return std::nullopt;
}

} // namespace

FuzzProblem FuzzProxyFile(std::span<const std::uint8_t> input)
{
    const std::string text = AsText(input);
    // The text as a URL and as a bypass list on their own.
    auto url = ParseProxyUrl(text);
    if (const auto* parsed = std::get_if<ProxyUrl>(&url)) {
        if (auto problem = CheckUrl(*parsed))
            return problem;
    } else if (std::get<ProxyInputError>(url).message.empty()) {
        return std::string("a refused proxy URL has no message");
    }
    auto bypass = ParseBypassList(text);
    if (const auto* entries = std::get_if<std::vector<std::string>>(&bypass)) {
        for (const auto& entry : *entries) {
            if (!std::holds_alternative<std::vector<std::string>>(ParseBypassList(entry)))
                return std::string("an accepted bypass entry is refused on its own");
        }
    }

    // The text as proxy.ini: a damaged entry is "system" with one line; anything else is stored
    // and read back unchanged, and the decision never fails.
    static const ScratchFile file("proxy.ini");
    if (!file.Write(text))
        return std::nullopt;
    ProxyFileContent content = LoadProxyChoice(file.Path());
    if (content.damage) {
        if (content.choice.mode != ProxyChoiceMode::System)
            return std::string("a damaged proxy entry does not count as system");
        if (content.damage->empty())
            return std::string("a damaged proxy entry has no reason");
    }
    EffectiveProxy proxy = DecideProxy(content.choice, ProxyEnvironment{});
    if (ProxyForAddress(proxy, "http://127.0.0.1:1/") != "direct")
        return std::string("loopback goes through a proxy");
    if (!SaveProxyChoice(file.Path(), content.choice))
        return std::nullopt;
    ProxyFileContent again = LoadProxyChoice(file.Path());
    if (again.damage || again.choice.mode != content.choice.mode || again.choice.bypass != content.choice.bypass ||
        again.choice.url.has_value() != content.choice.url.has_value() ||
        (again.choice.url && !SameUrl(*again.choice.url, *content.choice.url)))
        return std::string("a stored proxy choice does not read back");
    return std::nullopt;
}

} // namespace telvara::fuzz
