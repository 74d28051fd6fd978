// The main page browser view.
#include "app/MainPageView.h"

#include "diag/DebugConsole.h"

namespace telvara {

MainPageView::MainPageView(BrowserContext& context) : m_context(context), m_host(std::make_unique<PageHost>(context))
{
    m_context.mainPageHost = &m_host->Sink();
}

MainPageView::~MainPageView()
{
    if (m_host != nullptr && m_context.mainPageHost == &m_host->Sink()) {
        m_context.mainPageHost = nullptr;
    }
    if (m_view != nullptr) {
        g_signal_handler_disconnect(m_view, m_signal);
        g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
        m_view = nullptr;
    }
    // The page host takes its browser widget down itself, while that widget is still alive.
    m_host.reset();
    m_window.DestroyWindow();
}

bool MainPageView::Create(CWnd* parent, UINT id, const RECT& rect)
{
    if (!m_window.Create(parent, id, rect, WS_CHILD | WS_VISIBLE, m_host->Widget())) {
        return false;
    }
    GtkWidget* widget = m_host->Browser().WebViewWidget();
    if (widget == nullptr) {
        return false;
    }
    m_view = WEBKIT_WEB_VIEW(widget);
    g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    m_signal = g_signal_connect(m_view, "load-changed", G_CALLBACK(OnLoadChanged), this);
    return true;
}

bool MainPageView::Navigate(const std::string& url)
{
    if (m_view == nullptr || url.empty()) {
        return false;
    }
    if (!m_opened) {
        m_opened = true;
        m_host->SetPageUrl(url);
        m_host->Create(HostUi::Installed);
        // The main window stays hidden until its page is known, so no waiting box is needed.
        m_host->ShowPage();
        return true;
    }
    return m_host->Browser().Navigate(url);
}

void MainPageView::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event != WEBKIT_LOAD_FINISHED) {
        return;
    }
    auto* self = static_cast<MainPageView*>(data);
    try {
        ++self->m_finishedLoads;
        const char* uri = webkit_web_view_get_uri(view);
        if (self->m_loaded) {
            self->m_loaded(uri != nullptr ? uri : "");
        }
    } catch (...) {
        ConsolePrintf("main page load handler failed\n");
    }
}

} // namespace telvara
