// update.dat and stid.ini: the installed version and the service ids kept beside the program.
#pragma once

#include "config/DataPaths.h"

#include <string>

namespace telvara {

// "version" of section "update" in update.dat; "0" when the file or the key is missing.
std::string ReadInstalledVersion(const DataPaths& paths = DataPaths::Installed());

// The two service ids as stid.ini holds them.
struct StidFileIds {
    std::string sid;
    std::string tid;
};

// "sid" and "tid" of section "ID" in stid.ini; empty when the file or a key is missing.
StidFileIds ReadStidFile(const DataPaths& paths = DataPaths::Installed());

} // namespace telvara
