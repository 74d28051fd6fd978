// The client's own command-line options: what it was asked to do before any window opens.
#pragma once

#include <string>
#include <string_view>

namespace telvara {

enum class ClientRequest {
    Run,     // start the client
    Help,    // print the usage and end
    Version, // print the version and end
};

// "--help" (or "-h") anywhere on the command line asks for the usage, else "--version" for the
// version; every other argument is left to the toolkit, which takes its own options.
ClientRequest ClientRequestOf(int argc, const char* const* argv);

// "usage: telvara [--help] [--version]", the first line of the help.
std::string_view ClientUsageLine();

// The usage: the options and the environment variables the client reads.
std::string ClientHelpText();

// "telvara " and the version.
std::string ClientVersionText();

} // namespace telvara
