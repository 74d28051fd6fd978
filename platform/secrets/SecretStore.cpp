// The store in use: the session's default unless a test installed another.
#include "platform/secrets/SecretStore.h"

namespace telvara {
namespace {

SecretStore* g_installed = nullptr;

} // namespace

SecretStore& CurrentSecretStore()
{
    return g_installed ? *g_installed : DefaultSecretStore();
}

SecretStore* SetSecretStore(SecretStore* store)
{
    SecretStore* previous = g_installed;
    g_installed = store;
    return previous;
}

} // namespace telvara
