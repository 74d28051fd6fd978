// The Secret Service (org.freedesktop.secrets: GNOME Keyring, KWallet, KeePassXC) through libsecret.
#pragma once

#include <memory>
#include <string_view>

#include "platform/secrets/SecretStore.h"

namespace telvara {

// The schema name an item of that kind is filed under (its "xdg:schema" attribute).
std::string_view SecretSchemaName(SecretKind kind);

// Follows org.freedesktop.secrets on the session bus: while the name has an owner, calls go to
// the service's default collection, resolved through its alias; otherwise, and while the bus has
// not told yet (at most timeoutMs), they answer Unavailable. Only asynchronous calls are made,
// and none makes the service prompt: a locked collection answers Locked. Every call answers
// within timeoutMs (TimedOut), also when the service stops answering or leaves the bus.
class LibsecretStore final : public SecretStore {
public:
    explicit LibsecretStore(int timeoutMs = kSecretCallTimeoutMs);
    ~LibsecretStore() override;
    LibsecretStore(const LibsecretStore&) = delete;
    LibsecretStore& operator=(const LibsecretStore&) = delete;

    bool IsAvailable() const override;
    void Store(SecretKind kind, const SecretAttributes& attributes, const std::string& label, const Secret& secret,
               std::function<void(std::optional<SecretStoreFailure>)> done) override;
    void Lookup(SecretKind kind, const SecretAttributes& attributes, std::function<void(SecretLookup)> done) override;
    void Clear(SecretKind kind, const SecretAttributes& attributes,
               std::function<void(std::optional<SecretStoreFailure>)> done) override;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace telvara
