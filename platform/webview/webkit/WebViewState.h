// The state a web view host shares with its signal handlers and waiting script calls.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/GObjectHolders.h"
#include "platform/webview/BrowserEvents.h"
#include "platform/webview/FrameDocuments.h"
#include "platform/webview/NavigationChains.h"

namespace telvara {

// A navigation whose OnBeforeNavigate is being dispatched; held until it is decided.
struct PendingDecision {
    GObjectPtr<WebKitPolicyDecision> decision;
    bool settled = false;
};

// Lives on the heap, shared by the host, its signal handlers and every waiting call, so a
// host destroyed inside a nested wait leaves nothing dangling.
struct WebViewState : std::enable_shared_from_this<WebViewState> {
    GtkWidget* overlay = nullptr;                       // referenced
    GtkWidget* drawingArea = nullptr;                   // owned by overlay
    WebKitWebView* view = nullptr;                      // referenced
    WebKitUserContentManager* contentManager = nullptr; // referenced; the frames report through it
    bool destroyed = false;                             // the host or the view has gone
    BrowserEvents* receiver = nullptr;
    std::function<void(cairo_t*, int, int)> painter;
    std::function<void(const std::string&)> loadFinished; // every finished top-level load

    int nesting = 0; // script calls waiting inside each other
    std::vector<std::shared_ptr<PendingDecision>> decisions;
    unsigned navigationCount = 0; // navigations started through the host
    std::string lastRequested;

    std::string errorLocation; // the error address while the host shows it
    std::optional<std::string> pendingErrorPage;
    int pendingStatus = 0;
    FailureCause pendingCause = FailureCause::Other;
    bool loadFailed = false;
    std::string failedAddress;
    // The host's own page load (Navigate) has not yet committed a document: until then a file
    // answering a main-frame navigation is that page failing, afterwards a download of the page.
    bool hostLoadPending = false;
    int blankRequests = 0;         // blank pages the host asked for that have not committed
    std::string approvedNewWindow; // address of a new-window navigation already approved
    FrameDocuments frames;         // the documents the view's frames reported
    NavigationChains chains;       // the web navigations in flight, for judging redirects
    std::string committedAddress;  // the address of the top document the view shows
    guint answerWatchdog = 0;      // ends a top-level load that gets no answer (see LoadSignals.cpp)

    ~WebViewState();

    // Hands an event to the receiver; exceptions stop here so none crosses into GTK.
    void Raise(const char* event, const std::function<void(BrowserEvents&)>& call);
    // The same for an event the receiver answers: Proceed without a receiver or when it failed.
    NavigationAnswer Ask(const char* event, const std::function<NavigationAnswer(BrowserEvents&)>& call);
    // Refuses every navigation still being decided (before the client waits on the page).
    void SettleDecisions();
    bool Alive() const { return !destroyed && view != nullptr; }
};

// Connects the web view's signals to the state's handlers.
void ConnectViewSignals(WebViewState& state);

// Opens a window for a page's new-window request of opener's page: related to view when given,
// else loading address on its own. Its page host's events go to the receiver opener's receiver
// gives for it. Returns the window's web view, or null, opening nothing, while kMaxPopupWindows
// are open or when opener has no receiver to ask.
GtkWidget* OpenPopupWindow(WebViewState& opener, WebKitWebView* related, const std::string& address);

} // namespace telvara
