// The process-wide data the application object holds and every window reads.
#pragma once

#include <string>

#include "config/AppSettings.h"
#include "config/DataPaths.h"
#include "config/ServerList.h"

namespace telvara {

// One per process, owned by the application object; windows are handed a reference.
struct ClientState {
    explicit ClientState(const std::string& installFolder);

    // The installation folder, ending in "/": pages, images, data files and the updater.
    std::string installFolder;
    DataPaths paths;
    // The program's own name as the updater is told it (the executable's file name).
    std::string programName;

    AppSettings settings;
    ServerLinks links;
    std::string installedVersion;
    std::string machineIdentifier;
    std::string sid;
    std::string tid;
    int screenWidth = 0;
    int screenHeight = 0;
};

} // namespace telvara
