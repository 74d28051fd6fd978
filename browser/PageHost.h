// A page host: the browser of a window that shows one page, its sink and its waiting box.
#pragma once

#include <cstdint>
#include <string>

#include "browser/BrowserEventSink.h"
#include "platform/webview/WebViewHost.h"

namespace telvara {

// Opens a page: navigates to firstUrl (or "about:blank" when empty), then to secondUrl, and
// connects sink to the browser's events. Returns false, having done nothing, when the host has no
// browser view to open it in. Script errors are never shown to the user by this browser.
bool OpenPage(WebViewHost& browser, const std::string& firstUrl, BrowserEvents* sink, const std::string& secondUrl);

enum class HostUi { Default, Installed };

// Any window embeds Widget() in its client area. Create opens the page with the waiting box
// ("请稍候...") over the browser; the owner's page-ready step calls ShowPage to reveal it.
class PageHost {
public:
    explicit PageHost(BrowserContext& context);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    GtkWidget* Widget() const { return m_browser.Widget(); }
    WebViewHost& Browser() { return m_browser; }
    BrowserEventSink& Sink() { return m_sink; }

    // The window's background (a 0x00BBGGRR colour) painted around the waiting box.
    void SetBackground(uint32_t colour) { m_background = colour; }
    void SetPageUrl(const std::string& url) { m_pageUrl = url; }
    const std::string& PageUrl() const { return m_pageUrl; }

    // The creation steps: open the page URL, install the host UI handler when asked and the
    // page opened, and cover the browser with the waiting box. False when opening failed.
    bool Create(HostUi hostUi);

    // Shows the page in place of the waiting box and sets the page-ready flag.
    void ShowPage();
    bool IsPageReady() const { return m_pageReady; }
    void SetPageReady(bool ready) { m_pageReady = ready; }

private:
    void PaintWaitingBox(cairo_t* cr, int width, int height) const;

    BrowserEventSink m_sink;
    WebViewHost m_browser;
    std::string m_pageUrl;
    uint32_t m_background = 0xFFFFFF;
    bool m_pageReady = false;
};

} // namespace telvara
