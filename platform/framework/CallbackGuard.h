// Guarded: the window framework's boundary between a toolkit callback and a window's handler.
#pragma once

#include "diag/Report.h"

namespace telvara {

// Runs a window's handler from a toolkit callback: no exception may cross into the toolkit, so
// one is reported and dropped.
template <typename Handler>
void Guarded(const char* failure, Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        Report(ReportLevel::Trace, "%s\n", failure);
    }
}

} // namespace telvara
