// The host UI handler of a page: no context menu, a few browser shortcuts eaten.
#pragma once

#include <gtk/gtk.h>

namespace telvara {

// True for the keys the host eats: Ctrl+N, Ctrl+P, Ctrl+A and Ctrl+F in either case (new window,
// print, select all and find are not offered in the client's pages).
bool IsEatenAccelerator(guint keyval, GdkModifierType state);

// Installs the handler on a web view: its context menu never opens and the eaten keys never
// reach the page. The handlers live as long as the view.
void InstallHostUiPolicy(GtkWidget* webView);

} // namespace telvara
