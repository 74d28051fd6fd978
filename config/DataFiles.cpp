// Reading update.dat and stid.ini; the program never writes either.
#include "config/DataFiles.h"

#include "platform/files/IniDocument.h"
#include "platform/files/Profile.h"

namespace telvara {

std::string ReadInstalledVersion(const DataPaths& paths)
{
    return profile::GetString(paths.UpdateFile(), "update", "version", "0");
}

StidFileIds ReadStidFile(const DataPaths& paths)
{
    const profile::IniDocument document = profile::IniDocument::Load(paths.StidFile());
    return StidFileIds{document.GetString("ID", "sid", ""), document.GetString("ID", "tid", "")};
}

} // namespace telvara
