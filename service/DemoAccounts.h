// The demo service's member accounts: fixed demo accounts, sign-ups kept in memory, external accounts.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace telvara {

struct DemoAccount {
    std::string user;
    std::string password;
    std::string displayName;
    std::string level;
};

struct ExternalAccount {
    std::string uid;
    std::string password;
    std::string displayName;
};

enum class SignUpError { None, BadUserName, BadPassword, UserExists };

class DemoAccounts {
public:
    DemoAccounts();

    std::optional<DemoAccount> Check(std::string_view user, std::string_view password) const;

    // Adds a member for the life of the process. User names are 3-20 letters, digits or "_";
    // passwords 6-32 bytes.
    SignUpError SignUp(std::string_view user, std::string_view password);

    // The client packs an external account as its id and password joined without a separator;
    // the joined text is compared with each known account's id + password.
    std::optional<ExternalAccount> CheckExternal(std::string_view joined) const;

private:
    mutable std::mutex m_lock;
    std::vector<DemoAccount> m_accounts;
    std::vector<ExternalAccount> m_external;
};

} // namespace telvara
