// The trace-line operation: only over-long lines leave a trace, as a console warning.
#include "diag/DebugLog.h"

namespace telvara {

namespace {

TraceObserver*& InstalledObserver()
{
    static TraceObserver* observer = nullptr;
    return observer;
}

} // namespace

TraceObserver* SetTraceObserver(TraceObserver* observer)
{
    TraceObserver* previous = InstalledObserver();
    InstalledObserver() = observer;
    return previous;
}

void DebugLog(std::string text)
{
    if (TraceObserver* observer = InstalledObserver())
        observer->OnTraceLine(text);
    if (text.size() >= kTraceLineLimit) {
        ConsolePrintf(kTraceLineWarning, static_cast<int>(kTraceLineLimit));
    }
}

} // namespace telvara
