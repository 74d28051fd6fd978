// The three server links read from host.dat, or why they cannot be used.
#pragma once

#include "config/DataPaths.h"

#include <string>
#include <string_view>
#include <vector>

namespace telvara {

struct ServerLinks {
    std::string homeLink;    // the main page
    std::string loginLink;   // the login page dialog
    std::string regeditLink; // the registration dialog
};

// Why a server list is unusable. The application says so in a message box at start-up and
// ends with exit status 1 on any of these.
enum class ServerListProblem {
    None,
    FileMissing,
    FileUnreadable,
    WrongFieldCount, // the text does not split into exactly three fields at "|"
    LinkMissing,     // a link is absent or empty, or its field does not split at "=" into two
};

struct ServerListResult {
    ServerLinks links;
    ServerListProblem problem = ServerListProblem::None;

    bool Usable() const { return problem == ServerListProblem::None; }
};

// A short English description of a problem, for tools and logs.
std::string_view DescribeServerListProblem(ServerListProblem problem);

// Splits at every separator; empty pieces are kept, including the one after a final separator.
std::vector<std::string_view> SplitAll(std::string_view text, char separator);

// Removes white space from the end, then from the start. Only ASCII white space counts, which
// no byte of a multi-byte character can be mistaken for.
std::string_view TrimWhiteSpace(std::string_view text);

// Reads deciphered host.dat text: exactly three "|" fields; each field with exactly one "="
// gives a trimmed key and address, and the address goes to the link of that name (names
// compared exactly); other fields and unknown names are skipped. Every link must end up set.
ServerListResult ParseServerList(std::string_view text);

// Reads and parses host.dat.
ServerListResult LoadServerList(const DataPaths& paths = DataPaths::Installed());

} // namespace telvara
