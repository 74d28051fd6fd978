// Message boxes on GtkMessageDialog, with an injectable responder.
#include "platform/framework/MessageBox.h"

#include <gtk/gtk.h>

#include "platform/access/AccessibleTexts.h"
#include "platform/framework/CWinApp.h"
#include "platform/locale/Translation.h"

namespace telvara {
namespace {

// The function-local static is built on first use. It starts empty, and empty means real GTK
// dialogs are shown.
MessageBoxResponder& Responder()
{
    static MessageBoxResponder responder;
    return responder;
}

// Only the icon bits choose the type. MB_YESNO | MB_ICONQUESTION (0x24) masks to 0x20 and gives
// GTK_MESSAGE_QUESTION; flags with no icon bits give GTK_MESSAGE_OTHER.
GtkMessageType MessageTypeOf(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
    }
}

// Each button's response id is the classic result itself, so gtk_dialog_run returns IDOK, IDYES
// and so on directly. MB_OK and any other type value get a single OK button.
void AddButtons(GtkDialog* dialog, UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        gtk_dialog_add_button(dialog, Tr("确定"), IDOK);
        gtk_dialog_add_button(dialog, Tr("取消"), IDCANCEL);
        break;
    case MB_YESNOCANCEL:
        gtk_dialog_add_button(dialog, Tr("是"), IDYES);
        gtk_dialog_add_button(dialog, Tr("否"), IDNO);
        gtk_dialog_add_button(dialog, Tr("取消"), IDCANCEL);
        break;
    case MB_YESNO:
        gtk_dialog_add_button(dialog, Tr("是"), IDYES);
        gtk_dialog_add_button(dialog, Tr("否"), IDNO);
        break;
    default: gtk_dialog_add_button(dialog, Tr("确定"), IDOK); break;
    }
}

} // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder)
{
    // The stored responder is moved out before the new one goes in. Handing it back lets a caller
    // restore it later.
    MessageBoxResponder previous = std::move(Responder());
    Responder() = std::move(responder);
    return previous;
}

// MB_OKCANCEL and MB_YESNOCANCEL give IDCANCEL, MB_YESNO (4) gives IDNO, and every other type
// gives IDOK.
int DismissResult(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, UINT flags)
{
    // The request is built before the responder check so a responder sees the owner's handle; a
    // null owner gives an empty HWND.
    MessageBoxRequest request{owner != nullptr ? owner->GetSafeHwnd() : HWND{}, text, caption, flags};
    // With a responder installed, no GTK widget is created at all.
    if (Responder()) {
        return Responder()(request);
    }
    GtkWindow* parent = nullptr;
    if (owner != nullptr && owner->GetTopLevelParent()->GetWidget() != nullptr) {
        parent = GTK_WINDOW(owner->GetTopLevelParent()->GetWidget());
    }
    GtkWidget* dialog =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, MessageTypeOf(flags), GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    // The toolkit names a message box by its kind ("Question"); a reader hears its caption instead.
    atk_object_set_name(gtk_widget_get_accessible(dialog),
                        caption.empty() ? TextOf(AccessibleText::MessageBox) : caption.c_str());
    AddButtons(GTK_DIALOG(dialog), flags);
    if ((flags & MB_SETFOREGROUND) != 0 || parent == nullptr) {
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    }
    // gtk_dialog_run blocks in a nested loop until a response arrives. The dialog is destroyed
    // right after.
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Any other response, such as the negative one a window close produces, maps to the flags'
    // dismiss result.
    if (response == IDOK || response == IDCANCEL || response == IDYES || response == IDNO) {
        return response;
    }
    return DismissResult(flags);
}

int AfxMessageBox(const std::string& text, UINT flags)
{
    CWinApp* app = AfxGetApp();
    // Without an application the caption is empty, so the dialog's accessible name falls back to
    // the generic message-box text.
    return MessageBox(AfxGetMainWnd(), text, app != nullptr ? app->AppName() : std::string(), flags);
}

} // namespace telvara
