// The updater launch: starts update/telvaupdate and holds it until the next launch or exit.
#pragma once

#include <memory>
#include <string>

#include "mainwnd/logic/UpdaterCommandLine.h"
#include "platform/process/ProcessLauncher.h"

namespace telvara {

// The updater's path below the installation folder.
inline constexpr const char* kUpdaterRelativePath = "update/telvaupdate";

class UpdateLauncher {
public:
    UpdateLauncher() = default;
    ~UpdateLauncher() = default;
    UpdateLauncher(const UpdateLauncher&) = delete;
    UpdateLauncher& operator=(const UpdateLauncher&) = delete;

    // Ends a held updater, then starts installFolder + update/telvaupdate with the arguments of
    // UpdaterArguments, without a shell and without waiting. Returns whether it started; a
    // missing or unstartable updater leaves nothing held and reports nothing to the user.
    bool Launch(const std::string& installFolder, const std::string& installedVersion, const std::string& programName,
                UpdateRequest request);
    // Ends the held updater at once (a process that already ended is not signalled) and forgets
    // it. Nothing happens when none is held.
    void TerminateHeld();

private:
    std::unique_ptr<ChildProcess> m_held;
};

} // namespace telvara
