// The event dispatcher every page host shares: trace lines, the navigation filter, error pages
// and page readiness.
#include "browser/BrowserEventSink.h"
#include "diag/Report.h"

#include <glib.h>

#include "browser/logic/ErrorText.h"
#include "browser/logic/EventTraceLines.h"
#include "browser/logic/LocalPage.h"
#include "browser/PageCommandHandler.h"
#include "browser/PageWindows.h"
#include "browser/logic/StartupFlag.h"
#include "browser/PageReadyHandler.h"
#include "browser/ScriptBridge.h"
#include "diag/DebugLog.h"
#include "diag/TraceText.h"
#include "platform/webview/AddressText.h"

namespace telvara {

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Shows the local error page for a browser error address in the main page host, whichever
// host raised the event; the message comes from the location that failed.
void ShowErrorForLocation(BrowserContext& context, ErrorPageSize kind, const std::string& location)
{
    if (context.mainPageSink != nullptr)
        ShowLocalPage(ErrorPageName(kind, ErrorTextForUrl(location)), *context.mainPageSink);
    // The local error page is no known page, so nothing else would end the start-up window when
    // the service cannot be reached at start-up: show the main window with the error now.
    if (IsStartingUp()) {
        SetStartingUp(false);
        if (context.windows != nullptr) {
            context.windows->ShowMainWindow();
            context.windows->EndStartupPage();
        }
    }
}

// A title that reads like an error goes to the windows, which choose where its error page shows.
void RaiseErrorTitle(BrowserContext& context, const std::string& title)
{
    if (IsErrorTitle(title) && context.windows != nullptr)
        context.windows->OnErrorTitle(title);
}

} // namespace

BrowserEventSink::BrowserEventSink(BrowserContext& context, SinkRole role)
    : m_context(context), m_role(role), m_recovery([this](const std::string& address) {
          if (m_browser != nullptr && m_browser->HasView())
              m_browser->Navigate(address);
      })
{
}

bool BrowserEventSink::HasTrustedDocument() const
{
    return HasDocument() && m_context.rules.trustedOrigins.IsTrusted(m_browser->CommittedAddress());
}

std::unique_ptr<BrowserEvents> BrowserEventSink::EventsForOpenedWindow(WebViewHost& host)
{
    auto sink = std::make_unique<BrowserEventSink>(m_context, SinkRole::OpenedWindow);
    sink->SetBrowser(&host);
    return sink;
}

void BrowserEventSink::ShowErrorPage(ErrorPageSize kind, const std::string& location)
{
    if (m_role == SinkRole::OpenedWindow)
        ShowLocalPage(ErrorPageName(kind, ErrorTextForUrl(location)), *this);
    else
        ShowErrorForLocation(m_context, kind, location);
}

void BrowserEventSink::OpenOutside(const NavigationRequest& request)
{
    const std::string shown = AddressTraceText(request.rawUrl).Shown();
    if (!m_context.outsideLaunches.Allow(request.userGesture)) {
        Report(ReportLevel::Info, "the download address %s was not opened: the browser was opened a moment ago\n",
               shown.c_str());
        return;
    }
    if (!IsOpenableOutside(request.rawUrl) || !m_context.openOutside || !m_context.openOutside(request.rawUrl))
        Report(ReportLevel::Info, "the download address %s was not opened\n", shown.c_str());
}

std::string BrowserEventSink::Location() const
{
    return m_browser != nullptr ? m_browser->LocationUrl() : std::string();
}

void BrowserEventSink::Trace(const std::string& line) const
{
    if (m_context.trace)
        m_context.trace(line);
}

void BrowserEventSink::TraceRefusal(const NavigationRequest& request, const NavigationStarter& starter,
                                    CommandRefusal refusal) const
{
    const std::string& url = *request.url;
    const std::string& source = starter.topPage;
    const char* reason = DescribeRefusal(refusal);
    // Addresses are shown as the engine would use them (a decoded "%2F" would name another
    // host), with any password in their user part masked.
    const std::string shownUrl = AddressTraceText(request.rawUrl).Shown();
    const std::string shownSource = AddressTraceText(source).Shown();
    if (refusal == CommandRefusal::UntrustedPage)
        Report(ReportLevel::Info, "%s %s from the untrusted page %s\n", kRefusedCommandNotice, shownUrl.c_str(),
               shownSource.c_str());
    else
        Report(ReportLevel::Info, "%s %s from %s: %s (Referer %s)\n", kRefusedCommandNotice, shownUrl.c_str(),
               shownSource.c_str(), reason,
               starter.referrer ? AddressTraceText(*starter.referrer).Shown().c_str() : "none");
    Trace("refused command from " + source + ": " + url + ": " + reason);
}

NavigationAnswer BrowserEventSink::OnBeforeNavigate(const NavigationRequest& request)
{
    if (!request.url) {
        Trace(kNoArgumentTrace);
        return NavigationAnswer::Proceed;
    }
    const std::string url = *request.url;
    Trace(kBeforeNavigateTrace + url);
    BrowserContext& context = m_context;
    NavigationStarter starter;
    starter.topPage = Location();
    starter.referrer = request.referrer;
    starter.frames = request.frames;
    starter.unseenFrames = request.unseenFrames;
    starter.redirect = request.redirect;
    starter.redirectSource = request.redirectSource;
    NavigationVerdict verdict = FilterNavigation(NavigationAddress{request.rawUrl, url}, starter, context.rules);
    // A window a page opened shows what the page chose; the client takes no command from it.
    if (m_role == SinkRole::OpenedWindow && std::holds_alternative<verdict::Command>(verdict))
        verdict = verdict::Refused{CommandRefusal::OpenedWindow};
    // Only a navigation that goes ahead leaves the page (a command word never loads); the handlers
    // below may end this sink, so the recovery hears of it first.
    if (!CancelsNavigation(verdict))
        m_recovery.OnNavigation(url);
    if (const auto* command = std::get_if<verdict::Command>(&verdict)) {
        if (context.commandHandler != nullptr)
            context.commandHandler->HandlePageCommand(url, command->command);
    } else if (const auto* refused = std::get_if<verdict::Refused>(&verdict)) {
        TraceRefusal(request, starter, refused->reason);
    } else if (const auto* errorPage = std::get_if<verdict::ErrorPage>(&verdict)) {
        Trace(kFilterErrorPageTrace);
        ShowErrorPage(errorPage->kind, DecodeAddress(starter.topPage));
    } else if (std::holds_alternative<verdict::OpenOutside>(verdict)) {
        OpenOutside(request);
    }
    return CancelsNavigation(verdict) ? NavigationAnswer::Cancel : NavigationAnswer::Proceed;
}

NavigationAnswer BrowserEventSink::OnNewWindow(const std::string&)
{
    if (m_browser == nullptr || m_browser->IsBusy())
        return NavigationAnswer::Cancel;
    Trace(kNewWindowTrace);
    return NavigationAnswer::Proceed;
}

void BrowserEventSink::OnLoadStarted()
{
    Trace(kLoadStartedTrace);
}

void BrowserEventSink::OnNavigateComplete(const std::string& url)
{
    Trace(kNavigateCompleteTrace + url);
    HexDump(AddressTraceText(url));
}

void BrowserEventSink::OnDocumentComplete(DocumentLevel level)
{
    Trace(kDocumentCompleteTrace);
    const std::string location = Location();
    if (Contains(location, "file://")) {
        Trace(kLocalPageCompleteTrace);
        // Local pages get their document too, so the client can call their scripts (the
        // start-up page's progress bar); they are not announced as ready.
        if (level == DocumentLevel::TopLevel)
            MarkDocumentLoaded();
        return;
    }
    if (Contains(location, "res://")) {
        Trace(kEngineErrorPageTrace);
        ShowErrorPage(ErrorPageSize::Full, DecodeAddress(location));
        return;
    }
    if (level != DocumentLevel::TopLevel)
        return;
    m_recovery.OnPageWorking();
    MarkDocumentLoaded();
    if (m_role == SinkRole::OpenedWindow)
        return;
    // A completed page has loaded all it is going to: the start-up page's bar shows the end even
    // when the engine's last progress report comes after the page's completion, or never.
    if (m_context.startupProgress)
        m_context.startupProgress(kCompletedProgress, kCompletedProgress);
    if (m_context.pageReadyHandler != nullptr)
        m_context.pageReadyHandler->OnDocumentReady(*this);
}

void BrowserEventSink::OnTitleChange(const std::optional<std::string>& title)
{
    if (!title) {
        Trace(std::string(kTitleChangeTrace) + kNoArgumentTrace);
        return;
    }
    Trace(kTitleChangeTrace + *title);
    // The client's own pages are never error pages, whatever their titles say: an error page
    // whose title held an error word would otherwise replace itself for ever. An opened window
    // shows its own error pages.
    if (Contains(Location(), "file://") || m_role == SinkRole::OpenedWindow)
        return;
    RaiseErrorTitle(m_context, *title);
}

void BrowserEventSink::OnProgressChange(std::optional<long> reported, std::optional<long> reportedMax)
{
    if (!reported && !reportedMax) {
        Trace(kNoArgumentTrace);
        return;
    }
    long progress = reported.value_or(0);
    long progressMax = reportedMax.value_or(0);
    if (progress >= 1 && progressMax != 0)
        Trace(kProgressTrace + std::to_string(progress) + kProgressMaxTrace + std::to_string(progressMax));
    if (progress > 0 && progressMax > 0 && m_context.startupProgress && m_role == SinkRole::PageHost)
        m_context.startupProgress(progress, progressMax);
}

NavigationAnswer BrowserEventSink::OnNavigateError(const LoadFailure& failure)
{
    Trace(kNavigateErrorTrace);
    m_recovery.OnFailure(failure);
    if (!failure.frameTitle)
        return NavigationAnswer::Proceed;
    Trace(kFrameTitleTrace + *failure.frameTitle);
    if (Contains(Location(), "file://") || m_role == SinkRole::OpenedWindow)
        return NavigationAnswer::Proceed;
    RaiseErrorTitle(m_context, *failure.frameTitle);
    return NavigationAnswer::Proceed;
}

} // namespace telvara
