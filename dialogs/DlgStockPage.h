// CDlgStockPage: the login page dialog; hands the page the remembered account and the machine identity.
#pragma once

#include <functional>

#include "dialogs/PageDialog.h"

namespace telvara {

// The remembered account (deciphered) and the auto-login value, read when the page is ready.
using AccountSource = std::function<RememberedAccount()>;

inline constexpr UINT IDD_STOCK_PAGE = 654;
inline constexpr std::uint32_t kStockPageBackground = 0x704726;

class CDlgStockPage : public PageDialog {
public:
    explicit CDlgStockPage(BrowserContext& context, CWnd* parent = nullptr);

    void SetAccountSource(AccountSource source) { m_account = std::move(source); }
    void SetIdentitySource(IdentitySource source) { m_identity = std::move(source); }

    // The page has a document titled with "login", a parent window and a finished ready state.
    bool IsLoginPageReady() const { return IsReadyFor(kLoginTitleKeyword); }
    // Shows the page and hands it the account (when a user name is remembered) and the identity.
    void OnLoginPageReady();
    // The remembered account arrived after the page was ready (the keyring answers later): hands
    // it to the page now, while the window is there. Before the page is ready it does nothing:
    // the ready step hands it over then.
    void OfferRememberedAccount();

private:
    AccountSource m_account;
    IdentitySource m_identity;
};

} // namespace telvara
