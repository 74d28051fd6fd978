// Secrets kept outside the client's own files: the service interface of the desktop's keyring.
#pragma once

#include "diag/Secret.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace telvara {

// What a secret is filed under besides its kind: name/value pairs, such as the service's home
// host and the user name of a remembered account.
using SecretAttributes = std::vector<std::pair<std::string, std::string>>;

// The kinds of secret the client keeps; each is a schema of its own in the keyring.
enum class SecretKind {
    Account, // the remembered account's password and external-account id
    Proxy,   // a proxy's password
};

// Why a call did not do what was asked.
enum class SecretStoreFailure {
    Unavailable, // no keyring on the session bus, or it went away
    Locked,      // the keyring is locked and would have to prompt
    TimedOut,    // no answer in time
    Refused,     // the keyring answered with an error
};

// How long a call may take before it answers SecretStoreFailure::TimedOut.
inline constexpr int kSecretCallTimeoutMs = 2000;

// Where a lookup ended.
struct SecretLookup {
    std::optional<Secret> secret;              // the secret when one was found
    std::optional<SecretStoreFailure> failure; // set when the keyring could not be asked
};

// The desktop's keyring. Every call returns at once and never waits on another process; its
// callback runs later on the main loop exactly once, also when the keyring is missing, fails or
// does not answer in time.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Whether a keyring is there to be asked, as far as can be told without waiting.
    virtual bool IsAvailable() const = 0;
    virtual void Store(SecretKind kind, const SecretAttributes& attributes, const std::string& label,
                       const Secret& secret, std::function<void(std::optional<SecretStoreFailure>)> done) = 0;
    virtual void Lookup(SecretKind kind, const SecretAttributes& attributes,
                        std::function<void(SecretLookup)> done) = 0;
    virtual void Clear(SecretKind kind, const SecretAttributes& attributes,
                       std::function<void(std::optional<SecretStoreFailure>)> done) = 0;
};

// The session's store, made on first use by the backend in place.
SecretStore& DefaultSecretStore();

// The store in use: the default unless a test installed another (not owned; null restores).
SecretStore& CurrentSecretStore();
SecretStore* SetSecretStore(SecretStore* store);

} // namespace telvara
