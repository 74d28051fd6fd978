// The receiver of completed top-level documents (the main window's page-ready routing).
#pragma once

namespace telvara {

class BrowserEventSink;

class PageReadyHandler {
public:
    virtual ~PageReadyHandler() = default;
    // A page host's top-level document has completed; sink holds its document.
    virtual void OnDocumentReady(BrowserEventSink& sink) = 0;
};

} // namespace telvara
