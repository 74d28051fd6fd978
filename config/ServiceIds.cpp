// Reading the service ids from the current user's registry.
#include "config/ServiceIds.h"

namespace telvara {

ServiceIds ReadServiceIds()
{
    return ReadServiceIds(RegistryRoots::FromEnvironment());
}

ServiceIds ReadServiceIds(const RegistryRoots& roots)
{
    ServiceIds ids;
    RegistryKey key(roots);
    key.SetRoot(RootKey::CurrentUser);
    if (key.Open(kServiceKeyPath)) {
        ids.sid = key.ReadString(kSidValueName, "");
        ids.tid = key.ReadString(kTidValueName, "");
    }
    return ids;
}

} // namespace telvara
