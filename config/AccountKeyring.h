// The remembered account's password and external-account id in the desktop's keyring, with
// setting.ini as the place of last resort.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "config/AppSettings.h"
#include "config/DataPaths.h"
#include "platform/secrets/SecretStore.h"

namespace telvara {

// The longest password or external-account id taken from the keyring; a longer one (or an empty
// one) is not used, and the account counts as not remembered.
inline constexpr size_t kMaxRememberedSecretBytes = 1024;

// The host of the service's home address as the keyring files the account under: the address's
// own host (not percent-decoded), in lower case, without user information or port; empty when
// the address has none.
std::string HomeHostOf(std::string_view address);

// Keeps the remembered password and external-account id in the keyring (SecretKind::Account,
// attributes "home-host", "user" and "part": "password" or "external-id") and out of setting.ini:
// - Start: a password or id the file holds moves into the keyring, and leaves the file only once
//   the keyring confirmed every store; when the file says the keyring holds them, they are
//   looked up and put into the settings in memory (accountArrived then tells the windows).
// - AfterSignIn: what the sign-in remembered (SaveSignIn wrote it to the file) moves the same
//   way; a sign-in that remembers nothing clears the keyring's items of the home host.
// When the keyring is missing, locked (it is never made to prompt) or does not answer in time,
// the file keeps what it holds, and one line on standard error says so for the whole run.
// Steps run one at a time, in order; nothing waits for the keyring.
class AccountKeyring {
public:
    struct Hooks {
        // The password or id came from the keyring into the settings.
        std::function<void()> accountArrived;
        // One line for standard error, without its line end; by default a Warning report.
        std::function<void(const std::string&)> notice;
    };

    AccountKeyring(SecretStore& store, AppSettings& settings, DataPaths paths, std::string homeHost, Hooks hooks = {});
    ~AccountKeyring();
    AccountKeyring(const AccountKeyring&) = delete;
    AccountKeyring& operator=(const AccountKeyring&) = delete;

    void Start();
    void AfterSignIn();
    // Whether a step is under way or waiting.
    bool Busy() const;

    struct Core;

private:
    std::shared_ptr<Core> m_core;
};

} // namespace telvara
