// The process-wide data the application object holds.
#include "mainwnd/ClientState.h"

#include "mainwnd/logic/UpdaterCommandLine.h"
#include "platform/files/ExecutablePath.h"

namespace telvara {

ClientState::ClientState(const std::string& folder)
    : installFolder(folder.empty() || folder.back() == '/' ? folder : folder + "/"),
      paths(DataPaths::ForInstallation(installFolder)), programName(ProgramNameOf(ExecutablePath()))
{
}

} // namespace telvara
