// CDialog: a top-level dialog window, modal on a nested GLib main loop or modeless.
#pragma once

#include <glib.h>

#include <string>

#include "platform/framework/CWnd.h"

namespace telvara {

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the window (unless it exists), shows it modally and runs a nested main loop until
    // EndDialog; destroys the window and returns the EndDialog result. Returns -1 when the
    // window cannot be created or the dialog is already running modally.
    INT_PTR DoModal();
    // Creates the window modeless; it shows when the style has WS_VISIBLE.
    bool Create(UINT templateId, CWnd* parent);
    // Ends a modal dialog with result (its loop returns); destroys a modeless one.
    void EndDialog(int result);
    bool IsRunningModal() const { return m_modal; }

    // Called once the window exists; the default returns true.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PostNcDestroy() override;
    // Title, style and place the window is created with; derived classes set them first.
    std::string m_title;
    std::uint32_t m_dialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT m_initialRect{0, 0, 400, 300};

private:
    bool CreateDialogWindow();

    CWnd* m_parentWindow;
    GMainLoop* m_loop = nullptr;
    bool m_modal = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
};

} // namespace telvara
