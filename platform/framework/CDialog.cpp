// CDialog: modal loop, EndDialog and the close box.
#include "platform/framework/CDialog.h"

#include "platform/framework/CWinApp.h"

namespace telvara {

// The template id names a dialog resource; these dialogs build their windows in code.
CDialog::CDialog(UINT /*templateId*/, CWnd* parent) : m_parentWindow(parent) {}

CDialog::~CDialog()
{
    // A dialog destroyed while its modal loop runs tells that loop to quit.
    if (m_loop != nullptr) {
        g_main_loop_quit(m_loop);
    }
    DestroyWindow();
}

bool CDialog::CreateDialogWindow()
{
    if (GetWidget() != nullptr) {
        return true;
    }
    m_ended = false;
    // Created without WS_VISIBLE so OnInitDialog runs before the window can appear; Create or
    // DoModal shows it afterwards.
    if (!CreateTopLevel(m_title, m_dialogStyle & ~WS_VISIBLE, m_initialRect, m_parentWindow)) {
        return false;
    }
    if (!OnInitDialog()) {
        DestroyWindow();
        return false;
    }
    // OnInitDialog may itself have destroyed the window.
    return GetWidget() != nullptr;
}

bool CDialog::Create(UINT /*templateId*/, CWnd* parent)
{
    m_parentWindow = parent;
    if (!CreateDialogWindow()) {
        return false;
    }
    if ((m_dialogStyle & WS_VISIBLE) != 0) {
        ShowWindow(SW_SHOW);
    }
    return true;
}

INT_PTR CDialog::DoModal()
{
    if (m_modal) {
        return -1;
    }
    m_modal = true;
    // Stays the result when the window goes without EndDialog, such as when it is destroyed from
    // outside.
    m_result = IDCANCEL;
    if (!CreateDialogWindow()) {
        m_modal = false;
        return -1;
    }
    gtk_window_set_modal(GTK_WINDOW(GetWidget()), TRUE);
    ShowWindow(SW_SHOW);
    // EndDialog during OnInitDialog already set m_ended, so no loop is started.
    if (!m_ended && GetWidget() != nullptr) {
        m_loop = g_main_loop_new(nullptr, FALSE);
        RunModalLoop(m_loop);
        g_main_loop_unref(m_loop);
        m_loop = nullptr;
    }
    m_modal = false;
    DestroyWindow();
    return m_result;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ended = true;
    if (m_loop != nullptr) {
        g_main_loop_quit(m_loop);
    } else if (!m_modal) {
        DestroyWindow();
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        // The close box goes through OnCancel, so it ends the dialog like a Cancel press unless a
        // derived class overrides it.
        OnCancel();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void CDialog::PostNcDestroy()
{
    // A window destroyed from outside still ends its modal loop.
    m_ended = true;
    if (m_loop != nullptr) {
        g_main_loop_quit(m_loop);
    }
}

} // namespace telvara
