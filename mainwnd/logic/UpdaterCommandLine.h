// The updater's command line: its arguments and the parameter text the trace shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvara {

// Who asked for the update check: the program at start-up, or the user (tray menu, page, menu).
enum class UpdateRequest { Automatic, User };

// The updater's arguments in order: "vlxn", the installed version, "normal", the program's
// name, then "true" for an automatic check or "false" three times for a user's request. Values
// are passed as they are; each is one argument, so no quoting is involved.
std::vector<std::string> UpdaterArguments(std::string_view installedVersion, std::string_view programName,
                                          UpdateRequest request);

// The arguments as one parameter text: a leading blank, each value in double quotes, values
// separated by one blank, no trailing blank (` "vlxn" "1.2.0" "normal" "Client" "true"`).
std::string UpdaterParameterText(const std::vector<std::string>& arguments);

// The program's name as the updater is told it: the file name without folder and without its
// last extension ("/opt/x/Client.exe" gives "Client", "telvara" stays "telvara").
std::string ProgramNameOf(std::string_view executablePath);

} // namespace telvara
