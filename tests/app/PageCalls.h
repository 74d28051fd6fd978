// Readers of a page host's page in the in-process client: run a script, and what page functions received.
#pragma once

#include <string>

#include "browser/BrowserEventSink.h"

namespace telvara::testing {

// Runs JavaScript in a page host's page (or in its frame "divIframe") and gives the result text.
inline std::string Evaluate(BrowserEventSink* sink, const std::string& script)
{
    if (sink == nullptr || sink->Browser() == nullptr)
        return "<no page>";
    const ScriptResult result = sink->Browser()->Evaluate(script);
    return result.Ok() ? result.value : "<failed>";
}

// The arguments of every call of a page function the page recorded, as JSON.
inline std::string PageCalls(BrowserEventSink* sink, const std::string& function, bool innerFrame = false)
{
    const std::string calls = innerFrame ? "window.frames['divIframe'].__telvaraCalls" : "window.__telvaraCalls";
    return Evaluate(sink, "JSON.stringify((" + calls + " || []).filter(function (c) { return c.name === '" + function +
                              "'; }).map(function (c) { return c.args; }))");
}

} // namespace telvara::testing
