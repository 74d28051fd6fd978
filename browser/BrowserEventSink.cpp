// The event dispatcher every page host shares: trace lines, the navigation filter, error pages
// and page readiness.
#include "browser/BrowserEventSink.h"

#include <glib.h>

#include "browser/ErrorText.h"
#include "browser/ErrorTitle.h"
#include "browser/LocalPage.h"
#include "browser/PageCommandHandler.h"
#include "browser/PageWindows.h"
#include "browser/StartupFlag.h"
#include "browser/PageReadyHandler.h"
#include "browser/ScriptBridge.h"
#include "diag/DebugLog.h"
#include "diag/Report.h"
#include "diag/TraceText.h"
#include "platform/webkit/AddressText.h"

namespace telvara {

namespace {

bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Shows the local error page for a browser error address in the main page host, whichever
// host raised the event; the message comes from the location that failed.
void ShowErrorForLocation(BrowserContext& context, const std::string& location)
{
    if (context.mainPageHost != nullptr)
        ShowLocalPage(ErrorPageName(ErrorPageSize::Full, ErrorTextForUrl(location)), *context.mainPageHost);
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

} // namespace

BrowserEventSink::BrowserEventSink(BrowserContext& context) : m_context(context) {}

std::string BrowserEventSink::Location() const
{
    return m_browser != nullptr ? m_browser->LocationUrl() : std::string();
}

void BrowserEventSink::Trace(const std::string& line) const
{
    if (m_context.trace)
        m_context.trace(line);
}

void BrowserEventSink::Invoke(int dispatchId, BrowserEventArgs& args)
{
    switch (dispatchId) {
    case DispId::BeforeNavigate2: OnBeforeNavigate(args); break;
    case DispId::NewWindow2: OnNewWindow(args); break;
    case DispId::NavigateComplete2: OnNavigateComplete(args); break;
    case DispId::DocumentComplete: OnDocumentComplete(args); break;
    case DispId::NavigateError: OnNavigateError(args); break;
    case DispId::TitleChange: OnTitleChange(args); break;
    case DispId::ProgressChange: OnProgressChange(args); break;
    case DispId::DownloadBegin: Trace("DownloadBegin"); break;
    case DispId::OnQuit:
    case DispId::StatusTextChange:
    case DispId::DownloadComplete:
    case DispId::CommandStateChange:
    case DispId::PropertyChange:
    case DispId::AmbientDownloadControl: Trace(""); break;
    default: Trace("Unknown Event" + std::to_string(dispatchId)); break;
    }
}

// The handlers below may re-enter the main loop (script calls, message boxes); whatever they
// call may destroy this sink, so nothing of it is touched after such a call.
void BrowserEventSink::OnBeforeNavigate(BrowserEventArgs& args)
{
    if (!args.url) {
        Trace("NULL");
        return;
    }
    const std::string url = *args.url;
    Trace("BeforeNavigate2: " + url);
    BrowserContext& context = m_context;
    const std::string source = Location();
    NavigationStarter starter;
    starter.topPage = source;
    starter.referrer = args.referrer;
    starter.frames = args.frames;
    starter.unseenFrames = args.unseenFrames;
    switch (FilterNavigation(url, starter, context.rules)) {
    case NavigationVerdict::ShowErrorPage:
        Trace("===========>>>>>>>>===============出错aaaaaaaaaaaaaa: ");
        ShowErrorForLocation(context, DecodeAddress(source));
        break;
    case NavigationVerdict::OpenOutside:
        args.cancel = true;
        if (!IsOpenableOutside(args.rawUrl) || !context.openOutside || !context.openOutside(args.rawUrl))
            Report(ReportLevel::Info, "the download address %s was not opened\n",
                   AddressTraceText(args.rawUrl).Shown().c_str());
        break;
    case NavigationVerdict::Cancel: args.cancel = true; break;
    case NavigationVerdict::Untrusted: {
        args.cancel = true;
        const CommandRefusal refusal = JudgeCommandStarter(url, starter, context.rules.trustedOrigins);
        const char* reason = DescribeRefusal(refusal);
        // Addresses are shown with any password in their user part masked.
        const std::string shownUrl = AddressTraceText(url).Shown();
        const std::string shownSource = AddressTraceText(source).Shown();
        if (refusal == CommandRefusal::UntrustedPage)
            Report(ReportLevel::Info, "refused the command %s from the untrusted page %s\n", shownUrl.c_str(),
                   shownSource.c_str());
        else
            Report(ReportLevel::Info, "refused the command %s from %s: %s (Referer %s)\n", shownUrl.c_str(),
                   shownSource.c_str(), reason,
                   starter.referrer ? AddressTraceText(*starter.referrer).Shown().c_str() : "none");
        Trace("refused command from " + source + ": " + url + ": " + reason);
        break;
    }
    case NavigationVerdict::Candidate:
        if (context.commandHandler != nullptr && context.commandHandler->HandlePageCommand(url))
            args.cancel = true;
        break;
    }
}

void BrowserEventSink::OnNewWindow(BrowserEventArgs& args)
{
    if (m_browser != nullptr && m_browser->ReadyState() == kReadyStateComplete)
        Trace("NewWindow2");
    else
        args.cancel = true;
}

void BrowserEventSink::OnNavigateComplete(const BrowserEventArgs& args)
{
    if (!args.url)
        return;
    Trace("NavigateComplete2: " + *args.url);
    HexDump(AddressTraceText(*args.url));
}

void BrowserEventSink::OnDocumentComplete(const BrowserEventArgs& args)
{
    Trace("======OnDocumentComplete...................");
    const std::string location = Location();
    if (Contains(location, "file://")) {
        Trace("======装载本地错页...................");
        // Local pages get their document too, so the client can call their scripts (the
        // start-up page's progress bar); they are not announced as ready.
        if (args.topLevel)
            FetchDocument();
        return;
    }
    if (Contains(location, "res://")) {
        Trace("======出错aaaaaaaaaaaaaa: ");
        ShowErrorForLocation(m_context, DecodeAddress(location));
        return;
    }
    if (!args.topLevel)
        return;
    FetchDocument();
    // A completed page has loaded all it is going to: the start-up page's bar shows the end even
    // when the engine's last progress report comes after the page's completion, or never.
    if (m_context.startupProgress)
        m_context.startupProgress(kCompletedProgress, kCompletedProgress);
    if (m_context.pageReadyHandler != nullptr)
        m_context.pageReadyHandler->OnDocumentReady(*this);
}

void BrowserEventSink::OnTitleChange(const BrowserEventArgs& args)
{
    if (!args.title) {
        Trace("TitleChange: NULL");
        return;
    }
    Trace("TitleChange: " + *args.title);
    // The client's own pages are never error pages, whatever their titles say: an error page
    // whose title held an error word would otherwise replace itself for ever.
    if (Contains(Location(), "file://"))
        return;
    ShowErrorForTitle(m_context, *args.title);
}

void BrowserEventSink::OnProgressChange(const BrowserEventArgs& args)
{
    if (!args.progress && !args.progressMax) {
        Trace("NULL");
        return;
    }
    long progress = args.progress.value_or(0);
    long progressMax = args.progressMax.value_or(0);
    if (progress >= 1 && progressMax != 0)
        Trace("ProgressChange: Progress = " + std::to_string(progress) +
              ", ProgressMax = " + std::to_string(progressMax));
    if (progress > 0 && progressMax > 0 && m_context.startupProgress)
        m_context.startupProgress(progress, progressMax);
}

void BrowserEventSink::OnNavigateError(const BrowserEventArgs& args)
{
    Trace("==========================NavigateError: ");
    if (!args.frameTitle)
        return;
    Trace("======" + *args.frameTitle);
    if (Contains(Location(), "file://"))
        return;
    ShowErrorForTitle(m_context, *args.frameTitle);
}

} // namespace telvara
