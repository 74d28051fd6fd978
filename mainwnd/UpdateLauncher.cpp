// The updater launch.
#include "mainwnd/UpdateLauncher.h"

#include "config/UserProxy.h"
#include "diag/Report.h"

namespace telvara {

bool UpdateLauncher::Launch(const std::string& installFolder, const std::string& installedVersion,
                            const std::string& programName, UpdateRequest request)
{
    const std::vector<std::string> arguments = UpdaterArguments(installedVersion, programName, request);
    const std::string parameterText = UpdaterParameterText(arguments);
    // Any held updater is ended before the new launch, so at most one is held.
    TerminateHeld();
    LaunchRequest launch;
    launch.program = installFolder + kUpdaterRelativePath;
    launch.arguments = arguments;
    // The updater reaches the network through the proxy the pages use.
    launch.environment = CurrentUserProxyVariables();
    // The trace line is the program path with the parameter text appended directly.
    Report(ReportLevel::Trace, "update check: %s%s\n", launch.program.c_str(), parameterText.c_str());
    m_held = CurrentProcessLauncher().Launch(launch);
    // True only when the launcher returned a process to hold.
    return m_held != nullptr;
}

void UpdateLauncher::TerminateHeld()
{
    if (m_held != nullptr) {
        m_held->Terminate();
        // Resetting after Terminate means a second call finds nothing and does nothing.
        m_held.reset();
    }
}

} // namespace telvara
