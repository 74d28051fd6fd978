// The updater launch.
#include "mainwnd/UpdateLauncher.h"

#include "diag/Report.h"

namespace telvara {

bool UpdateLauncher::Launch(const std::string& installFolder, const std::string& installedVersion,
                            const std::string& programName, UpdateRequest request)
{
    const std::vector<std::string> arguments = UpdaterArguments(installedVersion, programName, request);
    m_lastParameterText = UpdaterParameterText(arguments);
    TerminateHeld();
    LaunchRequest launch;
    launch.program = installFolder + kUpdaterRelativePath;
    launch.arguments = arguments;
    Report(ReportLevel::Trace, "update check: %s%s\n", launch.program.c_str(), m_lastParameterText.c_str());
    m_held = CurrentProcessLauncher().Launch(launch);
    return m_held != nullptr;
}

void UpdateLauncher::TerminateHeld()
{
    if (m_held != nullptr) {
        m_held->Terminate();
        m_held.reset();
    }
}

std::optional<pid_t> UpdateLauncher::HeldPid() const
{
    if (m_held == nullptr) {
        return std::nullopt;
    }
    return m_held->Pid();
}

} // namespace telvara
