// The demo service's member accounts: fixed demo accounts, sign-ups kept in memory, external accounts.
#include "service/DemoAccounts.h"

#include <algorithm>
#include <cctype>

namespace telvara {

// Starts with two member accounts and one external account; sign-ups are added to m_accounts.
DemoAccounts::DemoAccounts()
    : m_accounts {
        { "demo", "demo123", "演示用户", "普通会员" },
        { "vip", "vip888", "贵宾用户", "VIP会员" },
    }
    , m_external {
        { "wx_10086", "open2024", "外部账号用户" },
    }
{
}

// The lock keeps this loop from reading m_accounts while SignUp appends to it.
std::optional<DemoAccount> DemoAccounts::Check(std::string_view user, std::string_view password) const
{
    std::lock_guard guard(m_lock);
    for (const DemoAccount& account : m_accounts) {
        if (account.user == user && account.password == password)
            return account;
    }
    return std::nullopt;
}

SignUpError DemoAccounts::SignUp(std::string_view user, std::string_view password)
{
    // Checks run before the lock is taken: "ab" fails on length, "a-bc" on the '-'.
    const bool nameOk =
        user.size() >= 3 && user.size() <= 20 &&
        std::all_of(user.begin(), user.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
    if (!nameOk)
        return SignUpError::BadUserName;
    if (password.size() < 6 || password.size() > 32)
        return SignUpError::BadPassword;
    // The duplicate check and the append share one lock, so two sign-ups of the same name cannot
    // both succeed.
    std::lock_guard guard(m_lock);
    for (const DemoAccount& account : m_accounts) {
        if (account.user == user)
            return SignUpError::UserExists;
    }
    // The display name starts as the user name.
    m_accounts.push_back({std::string(user), std::string(password), std::string(user), "普通会员"});
    return SignUpError::None;
}

std::optional<ExternalAccount> DemoAccounts::CheckExternal(std::string_view joined) const
{
    std::lock_guard guard(m_lock);
    for (const ExternalAccount& account : m_external) {
        // Only the joined text is compared: "wx_10086open2024" matches the external account above.
        if (account.uid + account.password == joined)
            return account;
    }
    return std::nullopt;
}

} // namespace telvara
