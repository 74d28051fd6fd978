// Fuzz entry points of host.dat loading and of the credential letter cipher.
#include "fuzz/entries/FuzzTarget.h"
#include "fuzz/entries/ScratchFile.h"

#include "config/CredentialCipher.h"
#include "config/HostFile.h"
#include "config/ServerList.h"

namespace telvara::fuzz {

namespace {

bool UsableLink(const std::string& link)
{
    return !link.empty() && link.find_first_of("|=") == std::string::npos && TrimWhiteSpace(link) == link;
}

// A usable list has three clean links, and writing them back gives the same list.
FuzzProblem CheckServerList(std::string_view text)
{
    const ServerListResult result = ParseServerList(text);
    if (!result.Usable())
        return std::nullopt;
    const ServerLinks& links = result.links;
    if (!UsableLink(links.homeLink) || !UsableLink(links.loginLink) || !UsableLink(links.regeditLink))
        return std::string("a usable server list holds an empty or unclean link");
    const HostFileContent content = MakeHostFile(links.homeLink, links.loginLink, links.regeditLink);
    if (!content.bytes)
        return std::nullopt; // a link that would encipher to a 0 byte is refused, rightly
    std::string plain = *content.bytes;
    XorWithKey(plain);
    const ServerListResult again = ParseServerList(plain);
    if (!again.Usable() || again.links.homeLink != links.homeLink || again.links.loginLink != links.loginLink ||
        again.links.regeditLink != links.regeditLink)
        return std::string("links written by MakeHostFile do not load back");
    return std::nullopt;
}

} // namespace

FuzzProblem FuzzHostFile(std::span<const std::uint8_t> input)
{
    static const ScratchFile file("host.dat");
    const std::string bytes = AsText(input);
    if (!file.Write(bytes))
        return std::nullopt;
    std::string text;
    const HostFileRead read = ReadHostFileText(file.Path(), text);
    if (read != HostFileRead::Read)
        return std::string("a readable host.dat was not read");

    // The text is the bytes before the first 0, deciphered, up to the first 0 after that.
    std::string expected = bytes.substr(0, bytes.find('\0'));
    XorWithKey(expected);
    expected = expected.substr(0, expected.find('\0'));
    if (text != expected)
        return std::string("host.dat text differs from its deciphered bytes");

    if (auto problem = CheckServerList(text))
        return problem;
    // A plain host.dat, as the test dialog leaves one, goes through the same parser.
    return CheckServerList(bytes);
}

FuzzProblem FuzzCredentialCipher(std::span<const std::uint8_t> input)
{
    const std::string text = AsText(input);
    const std::string plain = DecipherCredential(text);
    if (plain.size() != text.size() / 2)
        return std::string("deciphering does not give one byte per letter pair");

    const std::string letters = EncipherCredential(text);
    if (letters.size() != text.size() * 2)
        return std::string("enciphering does not give two letters per byte");
    for (size_t i = 0; i < letters.size(); ++i) {
        const char last = i % 2 == 0 ? 'J' : 'Z';
        if (letters[i] < 'A' || letters[i] > last)
            return "enciphered letter " + std::to_string(i) + " is out of range";
    }
    if (DecipherCredential(letters) != text)
        return std::string("deciphering an enciphered text does not give it back");
    return std::nullopt;
}

} // namespace telvara::fuzz
