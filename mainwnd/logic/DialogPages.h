// The page hosts of the main window's dialogs, by the page each one hosts.
#pragma once

#include "mainwnd/logic/PageId.h"

namespace telvara {

class BrowserEventSink;

class DialogPages {
public:
    virtual ~DialogPages() = default;
    // The sink of the dialog that hosts page (it exists as long as the dialog object), or null
    // when there is none (the main page's sink is BrowserContext::mainPageSink).
    virtual BrowserEventSink* DialogSink(PageId page) = 0;
    // True while the dialog has a window.
    virtual bool DialogHasWindow(PageId page) = 0;
};

} // namespace telvara
