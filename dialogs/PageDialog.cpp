// PageDialog: the window, browser, readiness, cancel and input filter every page dialog shares.
#include "dialogs/PageDialog.h"

#include <chrono>
#include <exception>

#include "browser/logic/ErrorText.h"
#include "browser/logic/LocalPage.h"
#include "browser/ScriptBridge.h"
#include "diag/Report.h"
#include "dialogs/DialogColour.h"
#include "dialogs/EditableFocus.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/display/DisplayGeometry.h"
#include "platform/display/WorkAreaFit.h"

namespace telvara {

namespace {

constexpr UINT kBrowserControlId = 109;
constexpr std::chrono::milliseconds kReadyStateTimeout{2000};

} // namespace

void ScreenSize(int& width, int& height)
{
    const std::optional<MonitorGeometry> monitor = CurrentDisplayGeometry().PrimaryMonitor();
    width = monitor ? monitor->bounds.Width() : kFallbackScreenWidth;
    height = monitor ? monitor->bounds.Height() : kFallbackScreenHeight;
}

BEGIN_MESSAGE_MAP(PageDialog, CDialog)
    ON_MESSAGE(WM_CREATE, OnCreate)
    ON_MESSAGE(WM_SIZE, OnSize)
    ON_MESSAGE(WM_DESTROY, OnDestroy)
END_MESSAGE_MAP()

PageDialog::PageDialog(BrowserContext& context, const PageDialogTraits& traits, CWnd* parent)
    : CDialog(traits.templateId, parent), m_context(context), m_traits(traits)
{
    m_dialogStyle = WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    m_title = "Telvara";
}

PageDialog::~PageDialog()
{
    // WM_DESTROY must still reach this class's handler.
    DestroyWindow();
}

void PageDialog::SetPage(const std::string& url, const DialogPlacement& placement, const Rect& browserRect)
{
    m_pageUrl = url;
    m_placement = placement;
    m_browserRect = browserRect;
}

Rect PageDialog::InitialGeometry() const
{
    int screenWidth = 0;
    int screenHeight = 0;
    ScreenSize(screenWidth, screenHeight);
    const Rect placed = PlaceDialog(screenWidth, screenHeight, m_placement, m_traits.sizing);
    const std::optional<MonitorGeometry> monitor = CurrentDisplayGeometry().PrimaryMonitor();
    if (!monitor)
        return placed;
    // A dialog never opens larger than the work area, nor past its edges.
    return FitIntoWorkArea(placed, monitor->workArea);
}

Rect PageDialog::LoadingBrowserRect() const
{
    const Rect shown = ShownBrowserGeometry(m_browserRect);
    return Rect::FromSize(m_placement.offset.x, m_placement.offset.y, shown.Width(), shown.Height());
}

LRESULT PageDialog::OnCreate(WPARAM, LPARAM)
{
    const Rect geometry = InitialGeometry();
    SetWindowPos(ZOrder::Unchanged, geometry.left, geometry.top, geometry.Width(), geometry.Height(),
                 SWP_NOZORDER | SWP_FRAMECHANGED);
    ModifyStyle(GetStyle() & ~kCaptionlessKeptStyles, 0);
    if (m_traits.roundAndCentre)
        SetRoundedShape(kDialogCornerEllipse);
    if (GtkWidget* window = GetWidget()) {
        gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), m_traits.roundAndCentre ? FALSE : TRUE);
    }
    return 0;
}

LRESULT PageDialog::OnSize(WPARAM, LPARAM)
{
    // The outline follows the size the window system actually gave the window.
    if (m_traits.roundAndCentre)
        SetRoundedShape(kDialogCornerEllipse);
    return 0;
}

LRESULT PageDialog::OnDestroy(WPARAM, LPARAM)
{
    if (m_host) {
        m_host->Sink().ReleaseDocument();
        // A page nobody can see any more is not retried.
        m_host->Sink().Recovery().Stop();
    }
    m_pageReady = true;
    return 0;
}

INT_PTR PageDialog::DoModal()
{
    const INT_PTR result = CDialog::DoModal();
    if (!HasWindow())
        m_host.reset();
    return result;
}

bool PageDialog::OnInitDialog()
{
    m_pageReady = false;
    // A new window needs a new browser: the last one went with its window.
    m_host = std::make_unique<PageHost>(m_context);
    m_host->SetBackground(m_traits.background);
    m_host->SetPageUrl(m_pageUrl);
    if (GtkWidget* client = GetClientContainer()) {
        gtk_widget_set_app_paintable(client, TRUE);
        g_signal_connect(client, "draw", G_CALLBACK(OnClientDraw), this);
    }
    if (!m_browserWindow.Create(this, kBrowserControlId, ToRECT(LoadingBrowserRect()), WS_CHILD | WS_VISIBLE,
                                m_host->Widget()))
        return false;
    if (DrawsWithoutCompositing())
        m_host->Browser().DrawWithoutCompositing();
    m_host->Create(m_traits.hostUi);
    ConnectEvents();
    if (!m_traits.waitingBox)
        m_host->Browser().ShowOverlay(false);
    return true;
}

void PageDialog::ReleaseBrowser()
{
    if (!HasWindow())
        m_host.reset();
}

void PageDialog::ConnectEvents()
{
    if (m_host)
        m_host->Browser().SetEventReceiver(&m_relay);
}

BrowserEventSink* PageDialog::EventRelay::Sink() const
{
    return m_dialog.m_host ? &m_dialog.m_host->Sink() : nullptr;
}

NavigationAnswer PageDialog::EventRelay::OnBeforeNavigate(const NavigationRequest& request)
{
    BrowserEventSink* sink = Sink();
    return sink != nullptr ? sink->OnBeforeNavigate(request) : NavigationAnswer::Proceed;
}

NavigationAnswer PageDialog::EventRelay::OnNewWindow(const std::string& url)
{
    BrowserEventSink* sink = Sink();
    return sink != nullptr ? sink->OnNewWindow(url) : NavigationAnswer::Proceed;
}

void PageDialog::EventRelay::OnLoadStarted()
{
    if (BrowserEventSink* sink = Sink())
        sink->OnLoadStarted();
}

void PageDialog::EventRelay::OnNavigateComplete(const std::string& url)
{
    if (BrowserEventSink* sink = Sink())
        sink->OnNavigateComplete(url);
}

void PageDialog::EventRelay::OnTitleChange(const std::optional<std::string>& title)
{
    if (BrowserEventSink* sink = Sink())
        sink->OnTitleChange(title);
}

void PageDialog::EventRelay::OnProgressChange(std::optional<long> progress, std::optional<long> progressMax)
{
    if (BrowserEventSink* sink = Sink())
        sink->OnProgressChange(progress, progressMax);
}

std::unique_ptr<BrowserEvents> PageDialog::EventRelay::EventsForOpenedWindow(WebViewHost& host)
{
    BrowserEventSink* sink = Sink();
    return sink != nullptr ? sink->EventsForOpenedWindow(host) : nullptr;
}

void PageDialog::EventRelay::OnDocumentComplete(DocumentLevel level)
{
    PageDialog& dialog = m_dialog;
    BrowserEventSink* sink = Sink();
    if (sink == nullptr)
        return;
    sink->OnDocumentComplete(level);
    if (level != DocumentLevel::TopLevel || !dialog.HasWindow() || !dialog.m_host || &dialog.m_host->Sink() != sink)
        return;
    // The small error page runs no ready step, which is what otherwise shows the browser: it is
    // shown as soon as it has loaded, so the user reads the message and can close the dialog.
    if (!dialog.m_pageReady && IsSmallErrorPage(dialog.m_host->Browser().LocationUrl())) {
        dialog.ShowBrowserInPlace();
        return;
    }
    dialog.OnTopDocumentLoaded();
}

NavigationAnswer PageDialog::EventRelay::OnNavigateError(const LoadFailure& failure)
{
    PageDialog& dialog = m_dialog;
    BrowserEventSink* sink = Sink();
    if (sink == nullptr)
        return NavigationAnswer::Proceed;
    const bool ownFailure = dialog.m_traits.smallErrorPage;
    if (sink->OnNavigateError(failure) == NavigationAnswer::Cancel)
        return NavigationAnswer::Cancel;
    // The sink may have ended the dialog while it ran; a failure it has not taken care of goes
    // to the small error page inside the dialog instead of the browser's own error page (which
    // would replace the main page with a full-size error).
    if (!ownFailure || !dialog.HasWindow() || !dialog.m_host || &dialog.m_host->Sink() != sink)
        return NavigationAnswer::Proceed;
    if (failure.errorPage.empty())
        return NavigationAnswer::Proceed;
    ShowLocalPage(ErrorPageName(ErrorPageSize::Small, ErrorTextForUrl(failure.errorPage)), *sink);
    return NavigationAnswer::Cancel;
}

gboolean PageDialog::OnClientDraw(GtkWidget*, cairo_t* cr, gpointer self)
{
    return Guarded("page dialog paint failed", FALSE, [&] {
        auto* dialog = static_cast<PageDialog*>(self);
        cairo_save(cr);
        SetSourceColour(cr, dialog->m_traits.background);
        cairo_paint(cr);
        dialog->PaintBackground(cr);
        cairo_restore(cr);
        return FALSE;
    });
}

void PageDialog::RevealPage()
{
    ShowBrowserInPlace();
    m_pageReady = true;
}

void PageDialog::ShowBrowserInPlace()
{
    const Rect shown = ShownBrowserGeometry(m_browserRect);
    if (m_browserWindow.GetWidget() != nullptr)
        m_browserWindow.SetWindowPos(ZOrder::Top, m_placement.offset.x, m_placement.offset.y, shown.Width(),
                                     shown.Height(), SWP_SHOWWINDOW);
    if (m_host)
        m_host->ShowPage();
}

void PageDialog::ShowBrowserWindow(bool shown)
{
    if (m_browserWindow.GetWidget() != nullptr)
        m_browserWindow.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

DocumentSnapshot PageDialog::ReadDocument() const
{
    DocumentSnapshot document;
    if (!m_host || !m_host->Sink().HasDocument())
        return document;
    WebViewHost& browser = m_host->Browser();
    document.hasDocument = true;
    GtkWidget* view = browser.WebViewWidget();
    document.hasParentWindow = view != nullptr && gtk_widget_is_toplevel(gtk_widget_get_toplevel(view));
    // The title is read from the document itself: the engine's title property may still hold
    // the previous page's when the load has just finished.
    const ScriptResult title = browser.Evaluate("document.title", kReadyStateTimeout);
    document.title = title.Ok() ? title.value : browser.Title();
    const ScriptResult state = browser.Evaluate("document.readyState", kReadyStateTimeout);
    if (state.Ok())
        document.readyState = state.value;
    return document;
}

bool PageDialog::IsReadyFor(std::string_view keyword) const
{
    return HasWindow() && IsPageReady(ReadDocument(), keyword);
}

void PageDialog::Trace(const std::string& line) const
{
    if (m_context.trace)
        m_context.trace(line);
}

void PageDialog::RunScriptCalls(const std::vector<ScriptCall>& calls)
{
    for (const ScriptCall& call : calls) {
        // A script call waits in the main loop, where the dialog may end; its results are ignored.
        if (!m_host || !HasWindow())
            return;
        CallScript(m_host->Sink(), call.function, call.arguments);
    }
}

void PageDialog::OnCancel()
{
    if (m_host)
        m_host->Sink().ReleaseDocument();
    m_pageReady = true;
    CDialog::OnCancel();
}

// Runs inside the framework's input routing, whose callback guard reports a filter that fails
// and lets the input through.
bool PageDialog::PreTranslateMessage(Message& message)
{
    switch (message.message) {
    case WM_MOUSEMOVE: {
        const POINT client = ScreenToClient(message.point);
        if (StartsDrag((message.wParam & MK_LBUTTON) != 0, client.y)) {
            SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), 0);
            return true;
        }
        return false;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        // No context menus from the page; the engine opens its menu on the press already.
        return message.hwnd != GetSafeHwnd();
    case WM_KEYDOWN: {
        if (!m_host || !m_host->Browser().HasView())
            return false;
        WebViewHost& browser = m_host->Browser();
        KeyPress key{static_cast<unsigned>(message.wParam), browser.IsBusy(), false};
        const bool editingKey = key.virtualKey == VK_BACK || key.virtualKey == VK_LEFT || key.virtualKey == VK_RIGHT;
        if (editingKey && RouteDialogKey(m_traits.busyKeys, key) == KeyRoute::Consumed)
            key.inEditableElement = IsEditingText(browser);
        return RouteDialogKey(m_traits.busyKeys, key) != KeyRoute::Page;
    }
    default: return false;
    }
}

} // namespace telvara
