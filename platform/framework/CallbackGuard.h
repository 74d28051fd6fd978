// Guarded: the boundary between a toolkit callback (a GTK signal, a GLib source, a GIO or D-Bus
// reply) and the C++ handler it runs.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include "diag/Report.h"

namespace telvara {

// Runs a handler from a toolkit callback: no exception may cross into the toolkit, so one is
// reported on the developer's console as "<failure>" and dropped.
template <typename Handler>
void Guarded(const char* failure, Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        Report(ReportLevel::Trace, "%s\n", failure);
    }
}

// The same for a callback that answers the toolkit: the handler's result, or fallback when it
// threw.
template <typename Result, typename Handler>
Result Guarded(const char* failure, Result fallback, Handler&& handler)
{
    try {
        return handler();
    } catch (...) {
        Report(ReportLevel::Trace, "%s\n", failure);
        return fallback;
    }
}

// The same, reported at level and with the reason a standard exception gives:
// "<failure>: <what>", or "<failure>" for any other exception.
template <typename Result, typename Handler>
Result Guarded(ReportLevel level, const std::string& failure, Result fallback, Handler&& handler)
{
    try {
        return handler();
    } catch (const std::exception& error) {
        Report(level, "%s: %s\n", failure.c_str(), error.what());
    } catch (...) {
        Report(level, "%s\n", failure.c_str());
    }
    return fallback;
}

} // namespace telvara
