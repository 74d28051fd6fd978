// The store of a session without a keyring: every call answers "unavailable".
#pragma once

#include "platform/secrets/SecretStore.h"

namespace telvara {

// Answers every call with SecretStoreFailure::Unavailable on a later turn of the main loop.
class UnavailableSecretStore final : public SecretStore {
public:
    bool IsAvailable() const override { return false; }
    void Store(SecretKind kind, const SecretAttributes& attributes, const std::string& label, const Secret& secret,
               std::function<void(std::optional<SecretStoreFailure>)> done) override;
    void Lookup(SecretKind kind, const SecretAttributes& attributes, std::function<void(SecretLookup)> done) override;
    void Clear(SecretKind kind, const SecretAttributes& attributes,
               std::function<void(std::optional<SecretStoreFailure>)> done) override;
};

// Runs work once on a later turn of the main loop (at idle priority); the answers of the stores
// go through here so that no callback runs inside the call that asked for it.
void RunSecretAnswerLater(std::function<void()> work);

} // namespace telvara
