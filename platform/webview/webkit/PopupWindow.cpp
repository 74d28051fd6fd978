// The plain window a page's new-window request opens when the client lets it.
#include "diag/Report.h"
#include "platform/webview/PopupLimit.h"
#include "platform/webview/webkit/NetworkProxyState.h"
#include "platform/webview/webkit/SharedWebProcess.h"
#include "platform/webview/webkit/WebViewState.h"

namespace telvara {

namespace {

constexpr int kPopupWidth = 800;
constexpr int kPopupHeight = 600;

// The pop-up windows that exist now; everything runs on the GUI thread.
int g_openPopupWindows = 0;

void OnWindowDestroyed(GtkWidget*, gpointer)
{
    --g_openPopupWindows;
}

void OnReadyToShow(WebKitWebView* view, gpointer)
{
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(window))
        gtk_widget_show_all(window);
}

void OnClose(WebKitWebView* view, gpointer)
{
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(window))
        gtk_widget_destroy(window);
}

} // namespace

GtkWidget* OpenPopupWindow(WebKitWebView* related, const std::string& address)
{
    if (g_openPopupWindows >= kMaxPopupWindows) {
        Report(ReportLevel::Info, "refused a new window for %s: %d windows are open already\n", address.c_str(),
               g_openPopupWindows);
        return nullptr;
    }
    GtkWidget* view =
        related != nullptr ? webkit_web_view_new_with_related_view(related) : GTK_WIDGET(NewSharedProcessView());
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), kPopupWidth, kPopupHeight);
    gtk_container_add(GTK_CONTAINER(window), view);
    ++g_openPopupWindows;
    g_signal_connect(window, "destroy", G_CALLBACK(OnWindowDestroyed), nullptr);
    g_signal_connect(view, "close", G_CALLBACK(OnClose), nullptr);
    // A proxy's 407 meets the same prompt as the page hosts'; the window has no host to tell.
    g_signal_connect(view, "authenticate", G_CALLBACK(ProxyAuthenticateTrampoline), nullptr);
    if (related != nullptr) {
        // The engine loads the page into the related view and asks for it to be shown.
        g_signal_connect(view, "ready-to-show", G_CALLBACK(OnReadyToShow), nullptr);
    } else {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.c_str());
        gtk_widget_show_all(window);
    }
    return view;
}

} // namespace telvara
