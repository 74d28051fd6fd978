// The updater's command line.
#include "mainwnd/logic/UpdaterCommandLine.h"

namespace telvara {

// The fixed arguments come first. For example, version "1.2.0" and name "Client" give five
// arguments ending in "true" for Automatic, or seven ending in three "false" for User.
std::vector<std::string> UpdaterArguments(std::string_view installedVersion, std::string_view programName,
                                          UpdateRequest request)
{
    std::vector<std::string> arguments{"vlxn", std::string(installedVersion), "normal", std::string(programName)};
    if (request == UpdateRequest::Automatic) {
        arguments.emplace_back("true");
    } else {
        arguments.insert(arguments.end(), {"false", "false", "false"});
    }
    return arguments;
}

// An empty list gives an empty text. Each value adds a blank and then itself in double quotes, so
// the blanks fall between values and never trail.
std::string UpdaterParameterText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        text += " \"";
        text += argument;
        text += '"';
    }
    return text;
}

std::string ProgramNameOf(std::string_view executablePath)
{
    // Only '/' counts as a folder separator. For "/opt/x/Client.exe" the slash is at 6, the name
    // is "Client.exe" and its dot is at 6, giving "Client". "a.tar.gz" gives "a.tar".
    const std::size_t slash = executablePath.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot names a hidden file; it is not an extension.
    if (dot != std::string_view::npos && dot != 0) {
        name = name.substr(0, dot);
    }
    return std::string(name);
}

} // namespace telvara
