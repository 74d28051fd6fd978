// CAppWnd's operations for the command table and the page protocol: exit, dialogs, tray, timers.
#include "mainwnd/AppWnd.h"

#include "mainwnd/AboutDialog.h"
#include "mainwnd/ProcessExit.h"
#include "mainwnd/logic/AppCommandTable.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"

namespace telvara {

bool CAppWnd::OnCmdMsg(UINT id)
{
    if (DispatchAppCommand(static_cast<int>(id), *this))
        return true;
    return CWnd::OnCmdMsg(id);
}

bool CAppWnd::DeferWhileDeciding(DeferredAction action)
{
    if (!m_protocol.IsDecidingNavigation())
        return false;
    PostMessage(WM_DEFERRED_ACTION, static_cast<WPARAM>(action));
    return true;
}

LRESULT CAppWnd::OnDeferredAction(WPARAM action, LPARAM)
{
    switch (static_cast<DeferredAction>(action)) {
    case DeferredAction::ConfirmExit: ConfirmExit(); break;
    case DeferredAction::LoginDialog: ShowLoginDialogModal(); break;
    case DeferredAction::RegistrationDialog: ShowRegistrationDialog(); break;
    case DeferredAction::AboutDialog: ShowAboutDialog(); break;
    case DeferredAction::MessageBox: {
        const std::string text = std::move(m_deferredMessage);
        m_deferredMessage.clear();
        MessageBox(this, text, AfxGetApp() ? AfxGetApp()->AppName() : std::string(), MB_OK);
        break;
    }
    }
    return 0;
}

void CAppWnd::ConfirmExit()
{
    if (DeferWhileDeciding(DeferredAction::ConfirmExit))
        return;
    if (MessageBox(this, kExitQuestion, kExitCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Shutdown();
    RequestProcessExit(0);
}

void CAppWnd::ShowAboutDialog()
{
    if (DeferWhileDeciding(DeferredAction::AboutDialog))
        return;
    CAboutDialog about(m_state.paths, this);
    about.DoModal();
}

void CAppWnd::ShowLoginDialogModal()
{
    if (DeferWhileDeciding(DeferredAction::LoginDialog))
        return;
    if (!m_login.IsRunningModal())
        m_login.DoModal();
}

void CAppWnd::ShowRegistrationDialog()
{
    if (DeferWhileDeciding(DeferredAction::RegistrationDialog))
        return;
    if (!m_register.IsRunningModal())
        m_register.DoModal();
}

void CAppWnd::ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind)
{
    const UINT flags = kind == MessageBoxKind::YesNoQuestion ? (MB_YESNO | MB_ICONQUESTION) : MB_OK;
    if (m_protocol.IsDecidingNavigation() && kind == MessageBoxKind::Ok && caption.empty()) {
        m_deferredMessage = text;
        PostMessage(WM_DEFERRED_ACTION, static_cast<WPARAM>(DeferredAction::MessageBox));
        return;
    }
    const std::string title = caption.empty() && AfxGetApp() ? AfxGetApp()->AppName() : caption;
    MessageBox(this, text, title, flags);
}

void CAppWnd::ExitProcess(int code)
{
    RequestProcessExit(code);
}

void CAppWnd::AddTrayIcon()
{
    if (m_frame != nullptr)
        m_frame->ShowTrayIcon();
}

void CAppWnd::HideMainWindow()
{
    if (CWnd* frame = GetTopLevelParent(); frame != nullptr && frame != this)
        frame->ShowWindow(SW_HIDE);
}

void CAppWnd::NavigateHome()
{
    if (m_frame != nullptr)
        m_frame->NavigateMainPage("");
}

void CAppWnd::PositionMainWindow(bool show)
{
    if (m_frame != nullptr)
        m_frame->PositionMainWindow(show);
}

void CAppWnd::StartTimer(int id, int milliseconds)
{
    SetTimer(static_cast<UINT_PTR>(id), static_cast<UINT>(milliseconds));
}

bool CAppWnd::DialogHasWindow(MainDialog dialog)
{
    switch (dialog) {
    case MainDialog::Login: return m_login.HasWindow();
    case MainDialog::Registration: return m_register.HasWindow();
    case MainDialog::Tips: return m_tips.HasWindow();
    case MainDialog::Startup: return m_splash.HasWindow();
    }
    return false;
}

void CAppWnd::CancelDialog(MainDialog dialog)
{
    switch (dialog) {
    case MainDialog::Login: m_login.OnCancel(); break;
    case MainDialog::Registration: m_register.OnCancel(); break;
    case MainDialog::Tips: m_tips.Close(); break;
    case MainDialog::Startup: m_splash.OnCancel(); break;
    }
}

void CAppWnd::CloseTipsPopup()
{
    if (m_tips.HasWindow())
        m_tips.Close();
}

} // namespace telvara
