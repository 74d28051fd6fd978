// A page host's browser: one web view inside an overlay, raising the browser events.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/webview/BrowserEvents.h"
#include "platform/webview/ScriptResult.h"

namespace telvara {

struct WebViewState;

// Whether the widget is a web view (of this host or of any other).
bool IsWebViewWidget(GtkWidget* widget);
// The web view that shows the page, found from window by stepping to first children; null when
// the chain of first children ends without one.
GtkWidget* FindWebViewWidget(GtkWidget* window);

// Owns a GtkOverlay holding one WebKitWebView and a drawing area above it (the waiting box).
// Any window embeds Widget(). Events go to the receiver set with SetEventReceiver, one typed
// call each (BrowserEvents): OnBeforeNavigate for every navigation a page or the client starts
// (Cancel refuses it), OnNewWindow before a page opens a window, OnNavigateComplete when a load
// commits, OnDocumentComplete when a top-level document has finished, OnTitleChange,
// OnProgressChange, OnLoadStarted when a load starts, and OnNavigateError when a top-level
// load fails or its main resource answers with an HTTP error status. After OnNavigateError
// (unless answered Cancel) the host goes to its own error address under kErrorPageBase, never
// showing the engine's page.
//
// Script calls are synchronous: they wait for the page's answer in nested main-loop iterations,
// so anything may run meanwhile, including the destruction of this host. A call made while an
// OnBeforeNavigate is being decided settles that navigation as refused first: the page would
// otherwise wait for the decision while the client waits for the page.
class WebViewHost {
public:
    WebViewHost();
    // A host for a window a page opened: its view shares related's web process and session, as
    // the engine needs for the window it loads the page into; without related, a view of its own.
    explicit WebViewHost(GtkWidget* related);
    ~WebViewHost();
    WebViewHost(const WebViewHost&) = delete;
    WebViewHost& operator=(const WebViewHost&) = delete;

    // The widget to embed (the overlay). Owned by the host; destroyed with it.
    GtkWidget* Widget() const;
    // The web view widget itself, or null once it has been destroyed.
    GtkWidget* WebViewWidget() const;
    bool HasView() const;

    // Events go to receiver from now on; null stops them.
    void SetEventReceiver(BrowserEvents* receiver);
    // Called after the events of every finished top-level load (the first blank page and error
    // pages included) with the view's address at that moment.
    void SetLoadFinishedHandler(std::function<void(const std::string& address)> handler);
    // The page is drawn over a transparent background, so whatever is under the view shows
    // where the page has no background of its own.
    void SetTransparentBackground();
    // The page is drawn by the engine's software path without composited layers: for a small,
    // short-lived page, which then holds no graphics context and no layers in the web process
    // that the other pages share. Call before the page is loaded.
    void DrawWithoutCompositing();

    // Starts a navigation; false when there is no view. A navigation started while an
    // OnBeforeNavigate is being decided replaces the one being decided.
    bool Navigate(const std::string& address);
    // The current location: the engine's address, or the error address while the host shows
    // its error page.
    std::string LocationUrl() const;
    // The address of the top document the view shows now, as the engine committed it: not the
    // one a load in progress is heading for. Empty before the first document.
    std::string CommittedAddress() const;
    std::string Title() const;
    // Whether a load is in progress.
    bool IsBusy() const;

    // No context menu; Ctrl+N, Ctrl+P, Ctrl+A and Ctrl+F are eaten.
    void InstallUiPolicy();

    // The drawing area above the view: painter draws it; ShowOverlay shows or hides it.
    void SetOverlayPainter(std::function<void(cairo_t*, int width, int height)> painter);
    void ShowOverlay(bool shown);
    bool IsOverlayShown() const;

    // Runs body as the body of an async function whose parameters are the named arguments (all
    // strings), and waits for its result.
    ScriptResult CallFunction(const std::string& body, const ScriptArguments& arguments,
                              std::chrono::milliseconds timeout = kDefaultScriptTimeout);
    // Starts the same call without waiting for its answer; calls reach the page in the order
    // they were made, this one before any later one. False when there is no view to call.
    bool PostFunction(const std::string& body, const ScriptArguments& arguments);
    // Evaluates script text and waits for its result.
    ScriptResult Evaluate(const std::string& script, std::chrono::milliseconds timeout = kDefaultScriptTimeout);

private:
    std::shared_ptr<WebViewState> m_state;
};

} // namespace telvara
