// Message boxes: modal GTK message dialogs with the classic flags and results.
#pragma once

#include <functional>
#include <string>

#include "platform/framework/CWnd.h"

namespace telvara {

struct MessageBoxRequest {
    HWND owner;
    std::string text;
    std::string caption;
    UINT flags = MB_OK;
};

// Answers message boxes instead of the user (tests, scripted runs): returns IDOK, IDYES, ...
using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

// Installs responder (an empty one restores the real dialogs); returns the previous one.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// Shows text with caption, the buttons of flags (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL)
// and its icon (MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING, MB_ICONINFORMATION), modal
// over owner's top-level window. Returns IDOK, IDCANCEL, IDYES or IDNO. Closing the box
// without a button gives IDCANCEL when it has a Cancel button, IDNO for Yes/No, else IDOK.
int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT flags = MB_OK);

// A message box owned by the main window with the application name as caption.
int AfxMessageBox(const std::string& text, UINT flags = MB_OK);

// The result a box with flags gives when it is closed without choosing a button.
int DismissResult(UINT flags);

} // namespace telvara
