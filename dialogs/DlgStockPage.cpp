// CDlgStockPage: the login page dialog.
#include "dialogs/DlgStockPage.h"
#include "platform/locale/Translation.h"

namespace telvara {

CDlgStockPage::CDlgStockPage(BrowserContext& context, CWnd* parent)
    : PageDialog(context,
                 PageDialogTraits{IDD_STOCK_PAGE, kStockPageBackground, DialogSizing::OnePixelLarger, BusyKeys::ToPage,
                                  HostUi::Installed, true, true, true},
                 parent)
{
    m_title = Tr("Telvara 登录");
}

void CDlgStockPage::OnLoginPageReady()
{
    RevealPage();
    // A source that is not set gives a default account and identity, so the ready calls still go
    // out.
    const RememberedAccount account = m_account ? m_account() : RememberedAccount{};
    const MachineIdentity identity = m_identity ? m_identity() : MachineIdentity{};
    const std::vector<ScriptCall> calls = LoginReadyCalls(account, identity);
    // The calls run one at a time so the trace line can go out just before SetLoginHW; once the
    // window or host is gone, each later RunScriptCalls returns at once.
    for (const ScriptCall& call : calls) {
        // The trace line goes out just before the identity is handed over.
        if (call.function == "SetLoginHW")
            Trace(LoginTraceLine(identity));
        RunScriptCalls({call});
    }
    SetPageReady(true);
}

void CDlgStockPage::OfferRememberedAccount()
{
    // Before the ready step has run, OnLoginPageReady hands the account over, so doing it here too
    // would send it twice.
    if (!HasWindow() || !HasRunPageReady() || !m_account)
        return;
    RunScriptCalls(LoginAccountCalls(m_account()));
}

} // namespace telvara
