// CDlgZcglq: the registration dialog.
#include "dialogs/DlgZcglq.h"
#include "platform/locale/Translation.h"

namespace telvara {

CDlgZcglq::CDlgZcglq(BrowserContext& context, CWnd* parent)
    : PageDialog(context,
                 PageDialogTraits{IDD_ZCGLQ, kZcglqBackground, DialogSizing::OnePixelLarger, BusyKeys::ToDialog,
                                  HostUi::Installed, true, true, true},
                 parent)
{
    m_title = Tr("Telvara 注册");
}

void CDlgZcglq::OnRegisterPageReady()
{
    RevealPage();
    // A source that is not set gives a default identity, which is still traced and handed over.
    const MachineIdentity identity = m_identity ? m_identity() : MachineIdentity{};
    // Here the trace line goes out before every call, whereas the login page writes it just before
    // SetLoginHW.
    Trace(RegistrationTraceLine(identity));
    RunScriptCalls(RegistrationReadyCalls(identity));
    SetPageReady(true);
}

} // namespace telvara
