// AppWndActions: exit, dialogs, tray, timers and message boxes; the window's own states go to CAppWnd.
#include "mainwnd/AppWndActions.h"

#include <utility>

#include "mainwnd/AboutDialog.h"
#include "mainwnd/AppWnd.h"
#include "mainwnd/ProcessExit.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/MessageBox.h"
#include "platform/locale/Translation.h"

namespace telvara {

// Callers pass a step that calls themselves again, so a posted step repeats this check on its turn
// and posts itself once more if a decision is still running.
bool AppWndActions::DeferWhileDeciding(std::function<void()> step)
{
    if (!m_window.Protocol().IsDecidingNavigation())
        return false;
    m_window.PostTask(std::move(step));
    return true;
}

void AppWndActions::MinimizeMain()
{
    m_window.MinimizeMain();
}

void AppWndActions::MaximizeMain()
{
    m_window.MaximizeMain();
}

void AppWndActions::RestoreMain()
{
    m_window.RestoreMain();
}

bool AppWndActions::IsMaximized()
{
    return m_window.IsMaximized();
}

void AppWndActions::ConfirmExit()
{
    if (DeferWhileDeciding([this] { ConfirmExit(); }))
        return;
    // Any answer other than Yes, including a box closed without one, keeps the program running.
    if (MessageBox(&m_window, Tr(kExitQuestion), Tr(kExitCaption), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Releases the tips window, idle watching and the held updater before the exit request.
    Shutdown();
    RequestProcessExit(0);
}

void AppWndActions::Shutdown()
{
    m_window.Shutdown();
}

void AppWndActions::ExitProcess(int code)
{
    RequestProcessExit(code);
}

void AppWndActions::AddTrayIcon()
{
    // With no frame services given (null in tests) the tray request does nothing.
    if (m_frame != nullptr)
        m_frame->ShowTrayIcon();
}

void AppWndActions::HideMainWindow()
{
    // Nothing is hidden when this window is its own top level, since hiding it would hide only the
    // child.
    if (CWnd* frame = m_window.GetTopLevelParent(); frame != nullptr && frame != &m_window)
        frame->ShowWindow(SW_HIDE);
}

void AppWndActions::CheckForUpdate(bool userRequest)
{
    m_window.CheckForUpdate(userRequest);
}

void AppWndActions::NavigateHome()
{
    if (m_frame != nullptr)
        m_frame->NavigateMainPage("");
}

void AppWndActions::ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind)
{
    // Only YesNoQuestion asks; every other kind shows a plain OK box.
    const UINT flags = kind == MessageBoxKind::YesNoQuestion ? (MB_YESNO | MB_ICONQUESTION) : MB_OK;
    // An empty caption takes the application's name when an application object exists; otherwise
    // the title stays empty.
    const std::string title = caption.empty() && AfxGetApp() ? AfxGetApp()->AppName() : caption;
    // A plain notice the page asked for while deciding waits for the loop's next turn with its
    // text and title; a question's answer is wanted now.
    if (kind == MessageBoxKind::Ok && caption.empty() &&
        DeferWhileDeciding([this, text, title] { MessageBox(&m_window, text, title, MB_OK); }))
        return;
    // A question, or a notice with its own caption, is shown at once even while a navigation is
    // being decided.
    MessageBox(&m_window, text, title, flags);
}

void AppWndActions::StartTimer(int id, int milliseconds)
{
    // OnTimer acts only on the login-close, idle-watch and start-up-timeout ids; any other id
    // fires with no effect.
    m_window.SetTimer(static_cast<UINT_PTR>(id), static_cast<UINT>(milliseconds));
}

bool AppWndActions::DialogHasWindow(PageId page)
{
    return m_dialogs.HasWindow(page);
}

void AppWndActions::CancelDialog(PageId page)
{
    m_dialogs.Cancel(page);
}

void AppWndActions::ShowLoginDialogModal()
{
    if (DeferWhileDeciding([this] { ShowLoginDialogModal(); }))
        return;
    // A request while the dialog's modal run is already going does not start a second one.
    if (!m_dialogs.login.IsRunningModal())
        m_dialogs.login.DoModal();
}

void AppWndActions::ShowRegistrationDialog()
{
    if (DeferWhileDeciding([this] { ShowRegistrationDialog(); }))
        return;
    if (!m_dialogs.registration.IsRunningModal())
        m_dialogs.registration.DoModal();
}

void AppWndActions::CloseTipsPopup()
{
    if (m_dialogs.tips.HasWindow())
        m_dialogs.tips.Close();
}

void AppWndActions::PositionMainWindow(bool show)
{
    if (m_frame != nullptr)
        m_frame->PositionMainWindow(show);
}

void AppWndActions::ShowMoreMenu()
{
    m_window.ShowMoreMenu();
}

void AppWndActions::ShowIndexPage()
{
    m_window.ShowIndexPage();
}

void AppWndActions::ShowAboutDialog()
{
    if (DeferWhileDeciding([this] { ShowAboutDialog(); }))
        return;
    // Lives only on this stack frame: DoModal blocks until the dialog closes, then it is
    // destroyed.
    CAboutDialog about(m_state.paths, &m_window);
    about.DoModal();
}

void AppWndActions::CycleColourTheme()
{
    m_window.CycleColourTheme();
}

} // namespace telvara
