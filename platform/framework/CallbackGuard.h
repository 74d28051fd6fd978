// Guarded: the boundary between a toolkit callback (a GTK signal, a GLib source, a GIO or D-Bus
// reply, a web view signal) and the C++ handler it runs.
#pragma once

#include <exception>
#include <string_view>

#include "diag/Report.h"

namespace telvara {

// Reports the exception being handled as a warning: "<failure>: <what>" for a standard exception,
// "<failure>" for any other. Only for use inside a catch block.
inline void ReportCallbackFailure(std::string_view failure) noexcept
{
    const int length = static_cast<int>(failure.size());
    try {
        throw;
    } catch (const std::exception& error) {
        Report(ReportLevel::Warning, "%.*s: %s\n", length, failure.data(), error.what());
    } catch (...) {
        Report(ReportLevel::Warning, "%.*s\n", length, failure.data());
    }
}

// Runs a handler from a toolkit callback: no exception may cross into the toolkit, so one is
// reported (see ReportCallbackFailure) and dropped.
template <typename Handler>
void Guarded(std::string_view failure, Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        ReportCallbackFailure(failure);
    }
}

// The same for a callback that answers the toolkit: the handler's result, or fallback when it
// threw.
template <typename Result, typename Handler>
Result Guarded(std::string_view failure, Result fallback, Handler&& handler)
{
    try {
        return handler();
    } catch (...) {
        ReportCallbackFailure(failure);
        return fallback;
    }
}

} // namespace telvara
