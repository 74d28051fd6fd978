// The main page browser: the main page host at control id 109 inside the main application window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browser/BrowserContext.h"
#include "browser/PageHost.h"
#include "platform/framework/CWnd.h"

namespace telvara {

// The page host whose sink is the context's main page host: its page commands and completed
// documents go to the main application window. Also reports when a top-level page has
// finished loading.
class MainPageView {
public:
    // Called on every finished top-level load with the view's address.
    using LoadedHandler = std::function<void(const std::string& uri)>;

    explicit MainPageView(BrowserContext& context);
    ~MainPageView();
    MainPageView(const MainPageView&) = delete;
    MainPageView& operator=(const MainPageView&) = delete;

    bool Create(CWnd* parent, UINT id, const RECT& rect);
    // The first call opens the page host on url; later calls navigate it. False when there is
    // no view or the address is empty.
    bool Navigate(const std::string& url);
    void SetLoadedHandler(LoadedHandler handler) { m_loaded = std::move(handler); }

    CWnd& Window() { return m_window; }
    PageHost& Host() { return *m_host; }

private:
    void OnLoadFinished(const std::string& uri);

    BrowserContext& m_context;
    std::unique_ptr<PageHost> m_host;
    CWnd m_window;
    bool m_created = false;
    bool m_opened = false;
    LoadedHandler m_loaded;
};

} // namespace telvara
