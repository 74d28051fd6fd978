// The trace-line operation: only over-long lines leave a trace, as a console warning.
#include "diag/DebugLog.h"

#include "diag/Report.h"

namespace telvara {

void DebugLog(std::string text)
{
    Report(ReportLevel::Debug, TraceText(std::move(text)));
}

} // namespace telvara
