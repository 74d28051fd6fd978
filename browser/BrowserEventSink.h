// The receiver of one page host's browser events, holding its browser and document.
#pragma once

#include "browser/BrowserContext.h"
#include "platform/webkit/BrowserEvents.h"
#include "platform/webkit/WebViewHost.h"

namespace telvara {

// Every sink dispatches through the same event handling (navigation filter, error pages,
// page readiness). The browser is borrowed: its owner clears the receiver or destroys the
// browser before the sink.
class BrowserEventSink : public BrowserEvents {
public:
    explicit BrowserEventSink(BrowserContext& context);
    BrowserEventSink(const BrowserEventSink&) = delete;
    BrowserEventSink& operator=(const BrowserEventSink&) = delete;

    void SetBrowser(WebViewHost* browser) { m_browser = browser; }
    WebViewHost* Browser() const { return m_browser; }
    BrowserContext& Context() const { return m_context; }

    // The document: fetched when a top-level document completes, released by the owner.
    bool HasDocument() const { return m_hasDocument && m_browser != nullptr && m_browser->HasView(); }
    void FetchDocument() { m_hasDocument = true; }
    void ReleaseDocument() { m_hasDocument = false; }

    void Invoke(int dispatchId, BrowserEventArgs& args) override;

private:
    void OnBeforeNavigate(BrowserEventArgs& args);
    void OnNewWindow(BrowserEventArgs& args);
    void OnNavigateComplete(const BrowserEventArgs& args);
    void OnDocumentComplete(const BrowserEventArgs& args);
    void OnTitleChange(const BrowserEventArgs& args);
    void OnProgressChange(const BrowserEventArgs& args);
    void OnNavigateError(const BrowserEventArgs& args);
    std::string Location() const;
    void Trace(const std::string& line) const;

    BrowserContext& m_context;
    WebViewHost* m_browser = nullptr;
    bool m_hasDocument = false;
};

} // namespace telvara
