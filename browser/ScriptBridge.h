// Native code talking to pages: local pages, script calls, form fields and the inner frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/BrowserContext.h"
#include "browser/FormField.h"

namespace telvara {

class BrowserEventSink;

// A document of a page host's page: its own (empty frame name) or that of a named frame,
// reached from script as window.frames[name].document.
struct DocumentRef {
    std::string frameName;
};

// Navigates the sink's browser to the local page "Z2Urav/html/" + page. Does nothing when the
// sink has no browser yet; always returns true.
bool ShowLocalPage(const std::string& page, BrowserEventSink& sink);

// Navigates the main page host to a local page given as a full address, unless the address
// holds no "Z2Urav/html/" or the main document already shows that page. Needs the main page's
// document; returns whether it navigated.
bool ShowMainPage(BrowserContext& context, const std::string& address);

// Calls the page's script function by name with text arguments, in order, as string values
// (never as script source). False without a document, when the document the browser has
// committed is not on a trusted origin (said in a line), without such a function, when it
// throws, or when the page does not answer in time. A frame named by document is reached only
// through the page, so only when the browser lets the page reach it (the same origin).
bool CallScript(BrowserEventSink& sink, const std::string& function, const std::vector<std::string>& arguments,
                const DocumentRef* document = nullptr);

// Sends the same call as CallScript without waiting for the page's answer: for calls whose
// answer nobody needs. It reaches the page before any later call. False without a trusted
// document, as for CallScript.
bool PostScript(BrowserEventSink& sink, const std::string& function, const std::vector<std::string>& arguments);

// The value of the first input element (of any type) named name, in document order, and
// whether it is a password input; select and textarea elements are not fields here. Empty text
// when there is none or the page cannot be read, or may not: a document on an untrusted origin
// is never read (said in a line, as for CallScript).
FormField ReadFormField(BrowserEventSink& sink, const std::string& name, const DocumentRef* document = nullptr);

// ReadFormField for several names in one call into the page, in the order of names; each is
// found as ReadFormField finds it, and all are empty when the page cannot be read.
std::vector<FormField> ReadFormFields(BrowserEventSink& sink, const std::vector<std::string>& names,
                                      const DocumentRef* document = nullptr);

// The document of the main page's frame frameName, when the main page has a document and the
// frame's document can be reached.
std::optional<DocumentRef> MainPageFrameDocument(BrowserContext& context, const std::string& frameName);

} // namespace telvara
