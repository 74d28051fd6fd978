// What the browser host needs of the windows that own page hosts (the main window's side).
#pragma once

#include "browser/PageId.h"

namespace telvara {

class BrowserEventSink;

class PageWindows {
public:
    virtual ~PageWindows() = default;
    // The sink of the dialog that hosts page (it exists as long as the dialog object), or null
    // when there is none (the main page's host is BrowserContext::mainPageHost).
    virtual BrowserEventSink* DialogSink(PageId page) = 0;
    // True while the dialog has a window.
    virtual bool DialogHasWindow(PageId page) = 0;
    // Positions and shows the main window and repaints its page (the error path at start-up).
    virtual void ShowMainWindow() = 0;
    // Ends the start-up page when it has a window.
    virtual void EndStartupPage() = 0;
};

} // namespace telvara
