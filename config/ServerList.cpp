// Parsing the server list out of host.dat.
#include "config/ServerList.h"

#include "config/HostFile.h"

namespace telvara {

std::string_view DescribeServerListProblem(ServerListProblem problem)
{
    switch (problem) {
    case ServerListProblem::None: return "usable";
    case ServerListProblem::FileMissing: return "host.dat is missing";
    case ServerListProblem::FileUnreadable: return "host.dat cannot be read";
    case ServerListProblem::WrongFieldCount: return "host.dat does not hold exactly three fields separated by \"|\"";
    case ServerListProblem::LinkMissing:
        return "host.dat lacks one of homeLink, loginLink and regeditLink, or one is empty";
    }
    // Reached only for a value outside the enum's named members.
    return "unknown problem";
}

// Always yields one more piece than there are separators: "a|b|" gives "a", "b" and "", and an
// empty text gives one empty piece.
std::vector<std::string_view> SplitAll(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    for (;;) {
        size_t at = text.find(separator);
        pieces.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

std::string_view TrimWhiteSpace(std::string_view text)
{
    constexpr std::string_view white = " \t\n\v\f\r";
    size_t last = text.find_last_not_of(white);
    // An empty or all-white text gives an empty view.
    if (last == std::string_view::npos)
        return {};
    text = text.substr(0, last + 1);
    return text.substr(text.find_first_not_of(white));
}

ServerListResult ParseServerList(std::string_view text)
{
    ServerListResult result;
    const std::vector<std::string_view> fields = SplitAll(text, '|');
    // Exactly two '|' are required; "a|b" or "a|b|c|d" fails before any field is read.
    if (fields.size() != 3) {
        result.problem = ServerListProblem::WrongFieldCount;
        return result;
    }
    for (std::string_view field : fields) {
        const std::vector<std::string_view> parts = SplitAll(field, '=');
        // A field without exactly one '=' is skipped, so a link whose address holds '=' is not
        // taken and the result ends as LinkMissing.
        if (parts.size() != 2)
            continue;
        std::string_view key = TrimWhiteSpace(parts[0]);
        std::string_view address = TrimWhiteSpace(parts[1]);
        // Keys may come in any order; a repeated key keeps its last address, and unknown keys are
        // ignored.
        if (key == "homeLink")
            result.links.homeLink = address;
        else if (key == "loginLink")
            result.links.loginLink = address;
        else if (key == "regeditLink")
            result.links.regeditLink = address;
    }
    if (result.links.homeLink.empty() || result.links.loginLink.empty() || result.links.regeditLink.empty()) {
        // All three links are cleared together, so a caller never sees a partial set.
        result.links = {};
        result.problem = ServerListProblem::LinkMissing;
    }
    return result;
}

ServerListResult LoadServerList(const DataPaths& paths)
{
    std::string text;
    // Missing and unreadable files give empty links; only text that was read gets parsed.
    switch (ReadHostFileText(paths.HostFile(), text)) {
    case HostFileRead::Missing: return ServerListResult{{}, ServerListProblem::FileMissing};
    case HostFileRead::Unreadable: return ServerListResult{{}, ServerListProblem::FileUnreadable};
    case HostFileRead::Read: break;
    }
    return ParseServerList(text);
}

} // namespace telvara
