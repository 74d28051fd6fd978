// The session's store: the Secret Service through libsecret while org.freedesktop.secrets is on
// the session bus, else answers of "unavailable" (the backend follows the name as it comes and goes).
#include "platform/secrets/SecretStore.h"

#include "platform/secrets/libsecret/LibsecretStore.h"

namespace telvara {

SecretStore& DefaultSecretStore()
{
    static LibsecretStore store;
    return store;
}

} // namespace telvara
