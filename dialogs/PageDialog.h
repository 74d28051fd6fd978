// PageDialog: a borderless, round-cornered dialog that shows one page in its own page host.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "browser/BrowserContext.h"
#include "browser/PageHost.h"
#include "dialogs/logic/DialogKeyFilter.h"
#include "dialogs/logic/DialogPlacement.h"
#include "dialogs/logic/PageReadiness.h"
#include "dialogs/logic/PageReadySteps.h"
#include "platform/framework/CDialog.h"

namespace telvara {

// The machine identity handed to the login and registration pages, read when their page is ready.
using IdentitySource = std::function<MachineIdentity()>;

// What differs between the page dialogs.
struct PageDialogTraits {
    UINT templateId = 0;
    std::uint32_t background = 0; // 0x00BBGGRR
    DialogSizing sizing = DialogSizing::OnePixelLarger;
    BusyKeys busyKeys = BusyKeys::ToPage;
    HostUi hostUi = HostUi::Installed;
    bool roundAndCentre = true; // false: the window keeps the place its owner gives it
    bool waitingBox = true;
    // A page of this dialog that cannot be loaded is replaced by the small error page here.
    bool smallErrorPage = false;
};

// The window is created by DoModal or Create and may be created again after it has ended; each
// window gets a fresh browser. A modal run releases its browser when it returns (its web content
// process would hold tens of MiB for a page nobody sees); after a modeless window the page host
// stays until the next one is made, so Sink() stays valid after that window is gone.
class PageDialog : public CDialog {
public:
    PageDialog(BrowserContext& context, const PageDialogTraits& traits, CWnd* parent);
    ~PageDialog() override;

    // Stores the page and the eight numbers for the next window.
    void SetPage(const std::string& url, const DialogPlacement& placement, const Rect& browserRect);
    const std::string& PageUrl() const { return m_pageUrl; }
    const DialogPlacement& Placement() const { return m_placement; }
    const Rect& BrowserRectangle() const { return m_browserRect; }

    bool HasWindow() const { return GetWidget() != nullptr; }
    // Set once the page-ready step has run (and when the dialog is cancelled).
    bool HasRunPageReady() const { return m_pageReady; }
    // The current page host's sink, or null before the first window.
    BrowserEventSink* Sink() const { return m_host ? &m_host->Sink() : nullptr; }
    PageHost* Host() const { return m_host.get(); }
    // The page's document as the readiness test sees it.
    DocumentSnapshot ReadDocument() const;

    // Runs the dialog modally, then releases its browser. Nothing of the dialog's page runs on
    // the stack here: the host is made inside this call and its callbacks have all returned.
    INT_PTR DoModal();

    void OnCancel() override;
    bool PreTranslateMessage(Message& message) override;

    DECLARE_MESSAGE_MAP()

protected:
    bool OnInitDialog() override;
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);

    // True while the window exists, the ready step has not run and the page carries keyword.
    bool IsReadyFor(std::string_view keyword) const;
    // Shows the browser at its final place in place of the waiting box and sets the flag.
    void RevealPage();
    // Shows the browser where the page goes without counting the page as ready, for the small
    // error page, which runs no ready step.
    void ShowBrowserInPlace();
    // Shows or hides the browser's child window without touching the ready flag.
    void ShowBrowserWindow(bool shown);
    void Trace(const std::string& line) const;
    void RunScriptCalls(const std::vector<ScriptCall>& calls);
    BrowserContext& Context() const { return m_context; }
    void SetPageReady(bool ready) { m_pageReady = ready; }
    // The URL the next window opens; the start-up page replaces it when it is initialised.
    void SetPageUrl(const std::string& url) { m_pageUrl = url; }
    // After the dialog's browser has completed a top-level document and the events have run,
    // while the window is still there; the default does nothing.
    virtual void OnTopDocumentLoaded() {}
    // Drawn on the client area under the browser; the default draws nothing.
    virtual void PaintBackground(cairo_t*) {}
    // The browser's place in the client area while the page loads.
    virtual Rect LoadingBrowserRect() const;
    // The window's place and size on creation.
    virtual Rect InitialGeometry() const;
    // True for a small page that needs no composited layers (see
    // WebViewHost::DrawWithoutCompositing); the default is false.
    virtual bool DrawsWithoutCompositing() const { return false; }

    // Sends the browser's events through this dialog to its sink (after every OpenPage).
    void ConnectEvents();
    // Lets the browser of a window that has gone go now instead of when the next one is made.
    void ReleaseBrowser();

private:
    // Passes the browser's events on to the sink, keeping failed loads of the dialog's page
    // inside the dialog.
    class EventRelay : public BrowserEvents {
    public:
        explicit EventRelay(PageDialog& dialog) : m_dialog(dialog) {}
        NavigationAnswer OnBeforeNavigate(const NavigationRequest& request) override;
        NavigationAnswer OnNewWindow(const std::string& url) override;
        void OnLoadStarted() override;
        void OnNavigateComplete(const std::string& url) override;
        void OnDocumentComplete(DocumentLevel level) override;
        NavigationAnswer OnNavigateError(const LoadFailure& failure) override;
        void OnTitleChange(const std::optional<std::string>& title) override;
        void OnProgressChange(std::optional<long> progress, std::optional<long> progressMax) override;
        std::unique_ptr<BrowserEvents> EventsForOpenedWindow(WebViewHost& host) override;

    private:
        // The dialog's current sink, or null when the dialog has no page host.
        BrowserEventSink* Sink() const;

        PageDialog& m_dialog;
    };

    static gboolean OnClientDraw(GtkWidget* widget, cairo_t* cr, gpointer self);

    BrowserContext& m_context;
    PageDialogTraits m_traits;
    std::unique_ptr<PageHost> m_host;
    CWnd m_browserWindow;
    EventRelay m_relay{*this};
    std::string m_pageUrl;
    DialogPlacement m_placement;
    Rect m_browserRect; // the rectangle the browser is created in
    bool m_pageReady = false;
};

// The size of the screen the dialogs are centred on.
void ScreenSize(int& width, int& height);

} // namespace telvara
