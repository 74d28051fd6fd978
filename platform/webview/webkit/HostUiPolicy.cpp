// Signal handlers that make a web view behave like part of the application, not a browser.
#include "platform/webview/HostUiPolicy.h"

#include <webkit2/webkit2.h>

namespace telvara {

namespace {

// Returning TRUE marks the menu as handled, so the engine never shows its own context menu.
gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer)
{
    return TRUE;
}

gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer)
{
    // TRUE stops the key before it reaches the page; only the Control shortcuts listed in
    // IsEatenAccelerator are stopped, and every other key passes on.
    return IsEatenAccelerator(event->keyval, static_cast<GdkModifierType>(event->state)) ? TRUE : FALSE;
}

} // namespace

bool IsEatenAccelerator(guint keyval, GdkModifierType state)
{
    if ((state & GDK_CONTROL_MASK) == 0)
        return false;
    // Both cases are listed because holding Shift changes the keyval, so Ctrl+Shift+N arrives as
    // GDK_KEY_N rather than GDK_KEY_n.
    switch (keyval) {
    case GDK_KEY_n:
    case GDK_KEY_N:
    case GDK_KEY_p:
    case GDK_KEY_P:
    case GDK_KEY_a:
    case GDK_KEY_A:
    case GDK_KEY_f:
    case GDK_KEY_F: return true;
    default: return false;
    }
}

void InstallHostUiPolicy(GtkWidget* webView)
{
    if (webView == nullptr || !WEBKIT_IS_WEB_VIEW(webView))
        return;
    g_signal_connect(webView, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
    g_signal_connect(webView, "key-press-event", G_CALLBACK(OnKeyPress), nullptr);
}

} // namespace telvara
