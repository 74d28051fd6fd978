// The two service ids (sid, tid) kept in the current user's registry.
#pragma once

#include <string>
#include <string_view>

#include "config/RegistryKey.h"

namespace telvara {

// The program's own key below the current user's root, written by the installer.
inline constexpr std::string_view kServiceKeyPath = "Software\\Veltrano\\Stock";
inline constexpr std::string_view kSidValueName = "SID";
inline constexpr std::string_view kTidValueName = "TID";

struct ServiceIds {
    std::string sid;
    std::string tid;
};

// Reads SID and TID from the program's key. A missing key leaves both empty; a missing value,
// one of another type, or one too long for the read buffer leaves that id empty (the caller then
// falls back to stid.ini).
ServiceIds ReadServiceIds();
ServiceIds ReadServiceIds(const RegistryRoots& roots);

} // namespace telvara
