// The events a web view host raises to its receiver, one typed call each.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/webview/NavigationChains.h"

namespace telvara {

// A document live in one of the view's frames, as it reported itself: its security origin
// ("null" when opaque) and its address.
struct FrameDocument {
    std::string origin;
    std::string address;
    bool operator==(const FrameDocument&) const = default;
};

// What the receiver answers about a navigation, a new window or a failed load.
enum class NavigationAnswer { Proceed, Cancel };

// A navigation a page or the client asked for, before it starts.
struct NavigationRequest {
    // The address, percent-decoded so command words and Chinese text can be matched and shown.
    std::optional<std::string> url;
    // The same address as the engine gave it (percent-encoded); this is what leaves the client.
    std::string rawUrl;
    // The request's Referer header, when it carries one.
    std::optional<std::string> referrer;
    // The documents live in the view's frames when the navigation was asked for, and whether
    // documents are live that cannot report themselves (data:, blob:).
    std::vector<FrameDocument> frames;
    bool unseenFrames = false;
    // A server's redirect of an earlier request, and the requests it may continue.
    bool redirect = false;
    RedirectSource redirectSource;
    // A person's click or key press started it.
    bool userGesture = false;
};

// Which document of the view has completed.
enum class DocumentLevel { TopLevel, SubFrame };

// Why a top-level load failed below HTTP, as far as it tells whether the failure may pass by
// itself. An HTTP status the server answered is given apart (LoadFailure::statusCode).
enum class FailureCause {
    Other,            // the client's own refusal, a certificate, a lost web process, an answer
    Unreachable,      // the server could not be reached: refused, no route, no network
    NameResolution,   // the server's name could not be resolved
    TimedOut,         // the connection or the answer timed out
    ConnectionReset,  // the connection was reset or closed before the answer
    ProxyUnreachable, // the proxy could not be reached or refused to connect
};

// A top-level load that failed, or whose main resource answered with an HTTP error status.
struct LoadFailure {
    // The failing address, percent-decoded.
    std::string url;
    // The same address as the engine gave it (percent-encoded), to load it again.
    std::string rawUrl;
    // Why it failed below HTTP (Other when the server answered with statusCode).
    FailureCause cause = FailureCause::Other;
    // The failing frame's document title, when it has a document.
    std::optional<std::string> frameTitle;
    // The HTTP status, or 0 for a failure below HTTP.
    int statusCode = 0;
    // The browser's own error page for the failure ("dnserror.htm").
    std::string errorPage;
};

class WebViewHost;

// The receiver of a host's events (the page router of a page host). The host calls these in
// the order the engine reports; a receiver may re-enter the main loop and destroy the host.
class BrowserEvents {
public:
    virtual ~BrowserEvents() = default;
    // Every navigation a page or the client starts; Cancel refuses it.
    virtual NavigationAnswer OnBeforeNavigate(const NavigationRequest& request) = 0;
    // A page asks for a new window (after its navigation was let through); Cancel refuses it.
    virtual NavigationAnswer OnNewWindow(const std::string& url) = 0;
    // A load has started.
    virtual void OnLoadStarted() = 0;
    // A load has committed its document at url.
    virtual void OnNavigateComplete(const std::string& url) = 0;
    // A document has finished loading.
    virtual void OnDocumentComplete(DocumentLevel level) = 0;
    // A top-level load has failed; Cancel keeps the host from going to its own error page.
    virtual NavigationAnswer OnNavigateError(const LoadFailure& failure) = 0;
    // The page's title has changed (nothing when it has none).
    virtual void OnTitleChange(const std::optional<std::string>& title) = 0;
    // The load progress, as progress out of progressMax.
    virtual void OnProgressChange(std::optional<long> progress, std::optional<long> progressMax) = 0;
    // The receiver of the events of a window this host's page opened, showing its page in host;
    // it lives as long as that window.
    virtual std::unique_ptr<BrowserEvents> EventsForOpenedWindow(WebViewHost& host) = 0;
};

} // namespace telvara
