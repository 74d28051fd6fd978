// Fuzz entry points of navigation classification and of the error messages and their pages.
#include "fuzz/entries/FuzzTarget.h"

#include "browser/logic/ErrorText.h"
#include "browser/logic/LocalPage.h"
#include "browser/logic/NavigationFilter.h"
#include "mainwnd/logic/KnownPage.h"
#include "mainwnd/logic/PageCommandTable.h"
#include "mainwnd/logic/ProductFacts.h"
#include "platform/webview/AddressText.h"

#include <glib.h>

#include <vector>

namespace telvara::fuzz {

namespace {

// Splits at line breaks into at most count pieces; missing pieces are empty.
std::vector<std::string> Lines(const std::string& text, size_t count)
{
    std::vector<std::string> lines;
    size_t from = 0;
    while (lines.size() + 1 < count) {
        const size_t end = text.find('\n', from);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    lines.push_back(from <= text.size() ? text.substr(from) : std::string());
    lines.resize(count);
    return lines;
}

bool Contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

// Unreserved bytes and percent escapes are all an escaped query value may hold; anything else
// could end the value, start markup or break out of an attribute.
bool OnlyEscapedBytes(std::string_view text)
{
    for (char c : text) {
        if (!g_ascii_isalnum(c) && c != '-' && c != '.' && c != '_' && c != '~' && c != '%')
            return false;
    }
    return true;
}

// Decoded by length, so that a %00 in the value comes back as a zero byte.
std::string Unescape(const std::string& text)
{
    GBytes* bytes = g_uri_unescape_bytes(text.c_str(), static_cast<gssize>(text.size()), nullptr, nullptr);
    if (bytes == nullptr)
        return "<unescape failed>";
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string result(data != nullptr ? data : "", size);
    g_bytes_unref(bytes);
    return result;
}

bool IsHttpsAddress(const std::string& address)
{
    return g_ascii_strncasecmp(address.c_str(), "https://", 8) == 0;
}

bool IsWebAddress(const std::string& address)
{
    return g_ascii_strncasecmp(address.c_str(), "http://", 7) == 0 || IsHttpsAddress(address);
}

// "scheme://host:port/" of a web address.
std::string OriginOf(const std::string& address)
{
    return address.substr(0, address.find_first_of("/?#", IsHttpsAddress(address) ? 8 : 7)) + "/";
}

// The message as the error page shows it: a "$" becomes the full-width sign.
std::string AsShown(const std::string& message)
{
    std::string shown;
    for (char c : message)
        shown += c == '$' ? std::string("\xEF\xBC\x84") : std::string(1, c);
    return shown;
}

} // namespace

FuzzProblem FuzzNavigationFilter(std::span<const std::uint8_t> input)
{
    // Lines: the address, the page that navigates, a server link the client trusts, and the
    // request's Referer (none when empty).
    const std::vector<std::string> lines = Lines(AsText(input), 4);
    const std::string& address = lines[0];
    // Command words are matched in the decoded text, origins taken from the address as it is.
    const std::string text = DecodeAddress(address);
    const std::string& source = lines[1];
    NavigationRules rules;
    rules.trustedOrigins = TrustedOrigins("/opt/telvara/", {lines[2], "http://127.0.0.1:8080/index.html"});
    NavigationStarter starter;
    starter.topPage = source;
    if (!lines[3].empty())
        starter.referrer = lines[3];

    rules.findCommand = FindPageCommand;
    rules.downloadHost = kDownloadHost;

    const NavigationVerdict verdict = FilterNavigation(address, starter, rules);
    const bool errorPage = std::holds_alternative<verdict::ErrorPage>(verdict);
    const bool refused = std::holds_alternative<verdict::Refused>(verdict);
    // Let through to the command handler or to the engine.
    const bool passed =
        std::holds_alternative<verdict::Command>(verdict) || std::holds_alternative<verdict::Allow>(verdict);
    const bool command = LooksLikeCommand(text);
    const bool trusted = rules.trustedOrigins.IsTrusted(source);
    // A command's own web address must be on a trusted origin too: that is how a frame of
    // another origin inside a trusted page shows itself; so must the document its Referer names.
    const bool allowed = trusted && (!IsWebAddress(address) || rules.trustedOrigins.IsTrusted(OriginOf(address))) &&
                         (!starter.referrer || rules.trustedOrigins.IsTrusted(*starter.referrer));
    const bool loadsHttps = IsHttpsAddress(address) && rules.trustedOrigins.IsTrusted(OriginOf(address));
    if (errorPage != Contains(text, "res://"))
        return std::string("an error address was not recognised, or another was taken for one");
    if (refused && (!command || allowed))
        return std::string("an address was refused as an untrusted command without being one");
    if (passed && command && !allowed)
        return std::string("a command from an untrusted page or origin reached the command handler");
    if ((passed || refused) && Contains(text, "https://") && !loadsHttps)
        return std::string("an https address off the trusted origins was not cancelled");
    if (std::holds_alternative<verdict::Cancel>(verdict) && !Contains(text, "/me") && loadsHttps)
        return std::string("an https address on a trusted origin was cancelled");
    if (const auto* found = std::get_if<verdict::Command>(&verdict); found && found->command != FindPageCommand(text))
        return std::string("a command verdict names another command than the table finds");
    if (TrustedOrigins().IsTrusted(source))
        return std::string("an empty set of origins trusts a page");
    if (trusted && !Contains(source, ":"))
        return std::string("a page without a scheme is trusted");

    if (const auto found = FindPageCommand(text)) {
        // The link command has no word row: it is the whole address kLink1Address.
        bool present = *found == PageCommand::Link1 && text == kLink1Address;
        for (const PageCommandRow& row : PageCommandRows())
            present = present || (row.command == *found && Contains(text, row.word));
        if (!present)
            return std::string("a page command was found whose word the address lacks");
    }
    return std::nullopt;
}

FuzzProblem FuzzErrorText(std::span<const std::uint8_t> input)
{
    const std::string text = AsText(input);
    const std::string message = ErrorTextForUrl(text);
    bool lowered = message.size() == text.size();
    for (size_t i = 0; lowered && i < text.size(); ++i)
        lowered = message[i] == g_ascii_tolower(text[i]);
    if (!lowered) {
        std::string lower = text;
        for (char& c : lower)
            c = g_ascii_tolower(c);
        if (!Contains(lower, ".htm") && !Contains(lower, "无法显示"))
            return std::string("a message was given for a text with no error key");
    }
    IsErrorTitle(text);
    IsKnownPage(text);

    for (ErrorPageSize size : {ErrorPageSize::Full, ErrorPageSize::Small}) {
        const std::string page = ErrorPageName(size, message);
        const std::string prefix = size == ErrorPageSize::Full ? "404Error.html?C=" : "404SmallError.html?C=";
        if (!page.starts_with(prefix))
            return std::string("the error page name lost its page");
        const std::string query = page.substr(prefix.size());
        if (!OnlyEscapedBytes(query))
            return std::string("an error message reaches the page address unescaped");
        if (Unescape(query) != AsShown(message))
            return std::string("an error message does not survive the page address");
        if (Contains(Unescape(query), "$"))
            return std::string("an error page address reads as a page command");
    }
    // An installation folder with any bytes in its name gives an address of escaped bytes. A
    // path cannot hold a zero byte, so the folder is the text before the first one.
    const std::string address = LocalPageAddress(text.substr(0, text.find('\0')), "index.html");
    const std::string tail = "Z2Urav/html/index.html";
    if (!address.starts_with("file://") || !address.ends_with(tail))
        return std::string("a local page address lost its scheme or page");
    std::string folder = address.substr(7, address.size() - 7 - tail.size());
    std::erase(folder, '/');
    if (!OnlyEscapedBytes(folder))
        return std::string("an installation folder reaches the page address unescaped");
    return std::nullopt;
}

} // namespace telvara::fuzz
