// The receiver of one page host's browser events, holding its browser and document.
#pragma once

#include "browser/BrowserContext.h"
#include "browser/PageRecovery.h"
#include "platform/webview/BrowserEvents.h"
#include "platform/webview/WebViewHost.h"

namespace telvara {

// Whose page a sink routes: a page host's, or a window's that a page opened. An opened window's
// navigations pass the same filter, but it takes no command, shows its error pages itself, and
// is never announced as ready nor raises its titles to the main window.
enum class SinkRole { PageHost, OpenedWindow };

// The page router of one page host: the host's typed events arrive here, and every sink handles
// them the same way (navigation filter, page commands, error pages, page readiness). The browser
// is borrowed: its owner clears the receiver or destroys the browser before the sink.
class BrowserEventSink : public BrowserEvents {
public:
    explicit BrowserEventSink(BrowserContext& context, SinkRole role = SinkRole::PageHost);
    BrowserEventSink(const BrowserEventSink&) = delete;
    BrowserEventSink& operator=(const BrowserEventSink&) = delete;

    void SetBrowser(WebViewHost* browser) { m_browser = browser; }
    WebViewHost* Browser() const { return m_browser; }
    BrowserContext& Context() const { return m_context; }

    // Whether the browser holds a document the client may read and call: marked when a top-level
    // document completes, released by the owner.
    bool HasDocument() const { return m_hasDocument && m_browser != nullptr && m_browser->HasView(); }
    void MarkDocumentLoaded() { m_hasDocument = true; }
    void ReleaseDocument() { m_hasDocument = false; }

    // The recovery of this host's page from outages; stopped when its window closes.
    PageRecovery& Recovery() { return m_recovery; }

    // The handlers may re-enter the main loop (script calls, message boxes); whatever they call
    // may destroy this sink, so nothing of it is touched after such a call.
    NavigationAnswer OnBeforeNavigate(const NavigationRequest& request) override;
    NavigationAnswer OnNewWindow(const std::string& url) override;
    void OnLoadStarted() override;
    void OnNavigateComplete(const std::string& url) override;
    void OnDocumentComplete(DocumentLevel level) override;
    NavigationAnswer OnNavigateError(const LoadFailure& failure) override;
    void OnTitleChange(const std::optional<std::string>& title) override;
    void OnProgressChange(std::optional<long> progress, std::optional<long> progressMax) override;
    std::unique_ptr<BrowserEvents> EventsForOpenedWindow(WebViewHost& host) override;

    // Whether the top document the browser shows now (as committed, not a load in progress) is
    // on a trusted origin: only such a document is handed secrets or read.
    bool HasTrustedDocument() const;

private:
    void TraceRefusal(const NavigationRequest& request, const NavigationStarter& starter, CommandRefusal refusal) const;
    void OpenOutside(const NavigationRequest& request);
    void ShowErrorPage(ErrorPageSize kind, const std::string& location);
    std::string Location() const;
    void Trace(const std::string& line) const;

    BrowserContext& m_context;
    SinkRole m_role;
    WebViewHost* m_browser = nullptr;
    bool m_hasDocument = false;
    PageRecovery m_recovery;
};

} // namespace telvara
