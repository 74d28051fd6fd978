// The proxy password prompt on GTK: labelled entries, a remember box, OK and Cancel.
#include "platform/webview/webkit/ProxyPasswordDialog.h"

#include "platform/framework/CallbackGuard.h"
#include "platform/webview/ProxyTexts.h"

#include <glib/gprintf.h>
#include <gtk/gtk.h>

#include <memory>

namespace telvara {

namespace {

// State one prompt shares with its response handler. It is allocated in ShowProxyPasswordDialog
// and deleted by OnResponse. The widget pointers are children of the dialog, so they are only
// usable until the dialog is destroyed.
struct DialogState {
    GtkWidget* user = nullptr;
    GtkWidget* password = nullptr;
    GtkWidget* remember = nullptr;
    std::function<void(std::optional<ProxyPromptAnswer>)> done;
};

// The pattern is a translated text holding one %s, which the value fills. The GLib buffer is
// copied into a std::string and freed, so the caller owns no GLib memory.
std::string Format(const char* pattern, const std::string& value)
{
    gchar* text = g_strdup_printf(pattern, value.c_str());
    std::string formatted(text);
    g_free(text);
    return formatted;
}

GtkWidget* AddLabel(GtkWidget* box, const std::string& text)
{
    // Wrapping and left alignment keep a long host or realm inside the non-resizable dialog
    // instead of widening it.
    GtkWidget* label = gtk_label_new(text.c_str());
    gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    gtk_box_pack_start(GTK_BOX(box), label, FALSE, FALSE, 0);
    return label;
}

// A field with its mnemonic label, whose text is the entry's accessible name too.
GtkWidget* AddField(GtkWidget* grid, int row, const char* caption, const char* name)
{
    GtkWidget* label = gtk_label_new_with_mnemonic(caption);
    // Captions sit right-aligned in column 0 against their entries in column 1, and only the entry
    // grows horizontally.
    gtk_label_set_xalign(GTK_LABEL(label), 1);
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_name(entry, name);
    // Enter in either field fires the dialog's default response, which is OK.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_widget_set_hexpand(entry, TRUE);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), entry);
    // An entry takes no name from its label by itself: assistive technologies read this one.
    atk_object_set_name(gtk_widget_get_accessible(entry), gtk_label_get_text(GTK_LABEL(label)));
    gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), entry, 1, row, 1, 1);
    return entry;
}

void OnResponse(GtkDialog* dialog, gint response, gpointer data)
{
    // Takes ownership back from the signal data, so the state is freed when this handler returns,
    // whatever the response.
    std::unique_ptr<DialogState> state(static_cast<DialogState*>(data));
    std::optional<ProxyPromptAnswer> answer;
    // Cancel and closing the window both give a response other than OK, so done receives an empty
    // optional.
    if (response == GTK_RESPONSE_OK) {
        // The entry texts are copied out here, while the entries still exist.
        answer = ProxyPromptAnswer{gtk_entry_get_text(GTK_ENTRY(state->user)),
                                   Secret(gtk_entry_get_text(GTK_ENTRY(state->password))),
                                   gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(state->remember)) != FALSE};
        // The entry's buffer is cleared so the password does not outlive the prompt there.
        gtk_entry_set_text(GTK_ENTRY(state->password), "");
    }
    // The callback is moved to a local so it does not depend on the state object when it runs.
    auto done = std::move(state->done);
    // The dialog is gone before done runs, so a callback that opens a new prompt does not stack it
    // over this one.
    gtk_widget_destroy(GTK_WIDGET(dialog));
    // A failure inside the callback is caught and reported with this message instead of escaping
    // into the GTK signal emission.
    Guarded("the proxy prompt's answer could not be handled", [&] { done(std::move(answer)); });
}

} // namespace

void ShowProxyPasswordDialog(const ProxyPromptText& text, std::function<void(std::optional<ProxyPromptAnswer>)> done)
{
    using namespace proxy_texts;
    GtkWidget* dialog = gtk_dialog_new();
    gtk_widget_set_name(dialog, kProxyDialogName);
    gtk_window_set_title(GTK_WINDOW(dialog), Tr(kTitle));
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_dialog_add_button(GTK_DIALOG(dialog), Tr(kCancel), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), Tr(kOk), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);

    GtkWidget* box = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_box_set_spacing(GTK_BOX(box), 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    // A host containing ':' is bracketed before the port is added. For example, "fe80::1" with
    // port 3128 gives "[fe80::1]:3128", and "proxy" with port 8080 gives "proxy:8080".
    const std::string where = (text.host.find(':') != std::string::npos ? "[" + text.host + "]" : text.host) + ":" +
                              std::to_string(text.port);
    AddLabel(box, Format(Tr(kWhoAsks), where));
    if (!text.realm.empty())
        AddLabel(box, Format(Tr(kRealm), text.realm));
    if (text.refused)
        AddLabel(box, Tr(kRefused));

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 6);
    gtk_box_pack_start(GTK_BOX(box), grid, FALSE, FALSE, 0);
    // Handed to OnResponse as signal data; from here on OnResponse is its only owner.
    auto* state = new DialogState;
    state->user = AddField(grid, 0, Tr(kUser), kProxyUserName);
    state->password = AddField(grid, 1, Tr(kPassword), kProxyPasswordName);
    gtk_entry_set_visibility(GTK_ENTRY(state->password), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(state->password), GTK_INPUT_PURPOSE_PASSWORD);
    gtk_entry_set_text(GTK_ENTRY(state->user), text.user.c_str());
    state->remember = gtk_check_button_new_with_mnemonic(Tr(kRemember));
    gtk_widget_set_name(state->remember, kProxyRememberName);
    gtk_box_pack_start(GTK_BOX(box), state->remember, FALSE, FALSE, 0);
    // Without a keyring the box can still be ticked; the tooltip explains that nothing will be
    // stored.
    if (!text.keyringAvailable)
        gtk_widget_set_tooltip_text(state->remember, Tr(kRememberedNowhere));
    state->done = std::move(done);
    g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), state);
    gtk_widget_show_all(dialog);
    // When a user name is prefilled, the cursor starts in the password field, since the name is
    // usually already right.
    gtk_widget_grab_focus(text.user.empty() ? state->user : state->password);
    gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace telvara
