// What every page host's events share: the main page's event sink, the handlers and the rules.
#pragma once

#include <functional>
#include <string>

#include "browser/logic/LaunchPacing.h"
#include "browser/logic/NavigationFilter.h"
#include "diag/Report.h"
#include "platform/webview/ExternalBrowser.h"

namespace telvara {

class BrowserEventSink;
class PageCommandHandler;
class PageReadyHandler;
class PageWindows;

// The progress a completed page reports to the start-up page's display (as progress and maximum).
inline constexpr long kCompletedProgress = 100;

// One per process, owned by the application and outliving every page host. Pointers may be
// null until their owners exist; events then skip what needs them.
struct BrowserContext {
    std::string installFolder; // the installation folder, with a trailing '/'
    NavigationRules rules;
    // The event sink of the main window's page host: the client reads and calls the page through it.
    BrowserEventSink* mainPageSink = nullptr;
    PageCommandHandler* commandHandler = nullptr;
    PageReadyHandler* pageReadyHandler = nullptr;
    PageWindows* windows = nullptr;
    // The start-up page's progress display; called only with Progress and ProgressMax above 0,
    // and with kCompletedProgress for both when a service page has completed.
    std::function<void(long progress, long progressMax)> startupProgress;
    ExternalLauncher openOutside = OpenInDefaultBrowser;
    // Shared by every page: none of them may keep launching the user's browser.
    LaunchPacing outsideLaunches;
    // Trace lines of the event dispatcher.
    std::function<void(const std::string&)> trace = [](const std::string& line) {
        Report(ReportLevel::Debug, TraceText(line));
    };
};

} // namespace telvara
