// The store of a session without a keyring.
#include "platform/secrets/UnavailableSecretStore.h"

#include <glib.h>

#include "platform/framework/CallbackGuard.h"

namespace telvara {

// The function is moved to the heap because GLib carries a single pointer, and the destroy notify
// below frees it even if the source is removed before it runs.
void RunSecretAnswerLater(std::function<void()> work)
{
    // Idle priority puts the answer behind events already pending at default priority.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            // The pointer is the heap function created by the g_idle_add_full call and is called
            // exactly once.
            Guarded("keyring: an answer's handler failed", [&] { (*static_cast<std::function<void()>*>(data))(); });
            // Returning G_SOURCE_REMOVE ends the source after one run, and GLib then calls the
            // destroy notify.
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void UnavailableSecretStore::Store(SecretKind, const SecretAttributes&, const std::string&, const Secret&,
                                   std::function<void(std::optional<SecretStoreFailure>)> done)
{
    // Every argument but the callback is ignored, and the answer is always Unavailable.
    RunSecretAnswerLater([done = std::move(done)] { done(SecretStoreFailure::Unavailable); });
}

void UnavailableSecretStore::Lookup(SecretKind, const SecretAttributes&, std::function<void(SecretLookup)> done)
{
    // A lookup answer carries no secret, only the failure.
    RunSecretAnswerLater([done = std::move(done)] {
        done(SecretLookup{std::nullopt, SecretStoreFailure::Unavailable});
    });
}

void UnavailableSecretStore::Clear(SecretKind, const SecretAttributes&,
                                   std::function<void(std::optional<SecretStoreFailure>)> done)
{
    RunSecretAnswerLater([done = std::move(done)] { done(SecretStoreFailure::Unavailable); });
}

} // namespace telvara
