// The main page browser view.
#include "app/MainPageView.h"

#include "platform/framework/CallbackGuard.h"

namespace telvara {

MainPageView::MainPageView(BrowserContext& context) : m_context(context), m_host(std::make_unique<PageHost>(context))
{
    m_context.mainPageSink = &m_host->Sink();
}

MainPageView::~MainPageView()
{
    if (m_host != nullptr && m_context.mainPageSink == &m_host->Sink()) {
        m_context.mainPageSink = nullptr;
    }
    if (m_host != nullptr)
        m_host->Browser().SetLoadFinishedHandler(nullptr);
    // The page host takes its browser widget down itself, while that widget is still alive.
    m_host.reset();
    m_window.DestroyWindow();
}

bool MainPageView::Create(CWnd* parent, UINT id, const RECT& rect)
{
    if (!m_window.Create(parent, id, rect, WS_CHILD | WS_VISIBLE, m_host->Widget())) {
        return false;
    }
    if (!m_host->Browser().HasView()) {
        return false;
    }
    m_host->Browser().SetLoadFinishedHandler([this](const std::string& uri) { OnLoadFinished(uri); });
    m_created = true;
    return true;
}

bool MainPageView::Navigate(const std::string& url)
{
    if (!m_created || !m_host->Browser().HasView() || url.empty()) {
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

void MainPageView::OnLoadFinished(const std::string& uri)
{
    Guarded("main page load handler failed", [&] {
        if (m_loaded) {
            m_loaded(uri);
        }
    });
}

} // namespace telvara
