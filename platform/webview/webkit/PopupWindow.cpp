// The plain window a page's new-window request opens when the client lets it: a page host of its
// own, whose events go to the receiver its opener's receiver gives.
#include "diag/Report.h"
#include "platform/webview/PopupLimit.h"
#include "platform/webview/WebViewHost.h"
#include "platform/webview/webkit/WebViewState.h"

namespace telvara {

namespace {

constexpr int kPopupWidth = 800;
constexpr int kPopupHeight = 600;

// The pop-up windows that exist now; everything runs on the GUI thread.
int g_openPopupWindows = 0;

// What a pop-up window holds: its host and the receiver of the host's events.
struct PopupRecord {
    std::unique_ptr<WebViewHost> host;
    std::unique_ptr<BrowserEvents> events;
};

gboolean ReleaseRecord(gpointer data)
{
    // The host goes first: it stops its events before their receiver goes.
    std::unique_ptr<PopupRecord> record(static_cast<PopupRecord*>(data));
    record->host.reset();
    record->events.reset();
    return G_SOURCE_REMOVE;
}

void OnWindowDestroyed(GtkWidget*, gpointer data)
{
    --g_openPopupWindows;
    // A handler of the host may be what closed the window; the host goes once it has returned.
    g_idle_add(ReleaseRecord, data);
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

GtkWidget* OpenPopupWindow(WebViewState& opener, WebKitWebView* related, const std::string& address)
{
    if (g_openPopupWindows >= kMaxPopupWindows) {
        Report(ReportLevel::Info, "refused a new window for %s: %d windows are open already\n", address.c_str(),
               g_openPopupWindows);
        return nullptr;
    }
    if (opener.receiver == nullptr || opener.destroyed)
        return nullptr;
    auto record = std::make_unique<PopupRecord>();
    record->host = std::make_unique<WebViewHost>(related != nullptr ? GTK_WIDGET(related) : nullptr);
    // The window's navigations pass the same filter, and its failed loads show the error page,
    // as in every page host; a window without a receiver of its own is not opened.
    record->events = opener.receiver->EventsForOpenedWindow(*record->host);
    if (record->events == nullptr)
        return nullptr;
    record->host->SetEventReceiver(record->events.get());
    GtkWidget* view = record->host->WebViewWidget();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), kPopupWidth, kPopupHeight);
    gtk_container_add(GTK_CONTAINER(window), record->host->Widget());
    ++g_openPopupWindows;
    g_signal_connect(view, "close", G_CALLBACK(OnClose), nullptr);
    WebViewHost& host = *record->host;
    g_signal_connect(window, "destroy", G_CALLBACK(OnWindowDestroyed), record.release());
    if (related != nullptr) {
        // The engine loads the page into the related view and asks for it to be shown.
        g_signal_connect(view, "ready-to-show", G_CALLBACK(OnReadyToShow), nullptr);
    } else {
        host.Navigate(address);
        gtk_widget_show_all(window);
    }
    return view;
}

} // namespace telvara
