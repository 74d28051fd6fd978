// The trace-line operation: only over-long lines leave a trace, as a console warning.
#include "diag/DebugLog.h"

namespace telvara {

void DebugLog(std::string text)
{
    if (text.size() >= kTraceLineLimit) {
        ConsolePrintf(kTraceLineWarning, static_cast<int>(kTraceLineLimit));
    }
}

} // namespace telvara
