// The store in use, and the default while the client has no keyring backend: nothing is there.
#include "platform/secrets/SecretStore.h"

#include <glib.h>

namespace telvara {
namespace {

// Answers every call with "unavailable" on the next turn of the main loop.
class NoSecretStore final : public SecretStore {
public:
    bool IsAvailable() const override { return false; }
    void Store(SecretKind, const SecretAttributes&, const std::string&, const Secret&,
               std::function<void(std::optional<SecretStoreFailure>)> done) override
    {
        Later([done = std::move(done)] { done(SecretStoreFailure::Unavailable); });
    }
    void Lookup(SecretKind, const SecretAttributes&, std::function<void(SecretLookup)> done) override
    {
        Later([done = std::move(done)] { done(SecretLookup{std::nullopt, SecretStoreFailure::Unavailable}); });
    }
    void Clear(SecretKind, const SecretAttributes&,
               std::function<void(std::optional<SecretStoreFailure>)> done) override
    {
        Later([done = std::move(done)] { done(SecretStoreFailure::Unavailable); });
    }

private:
    static void Later(std::function<void()> work)
    {
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            new std::function<void()>(std::move(work)),
            [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }
};

SecretStore* g_installed = nullptr;

} // namespace

SecretStore& DefaultSecretStore()
{
    static NoSecretStore store;
    return store;
}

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
