// The opt-in trace of when the main page is ready.
#include "app/ReadyTrace.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "diag/Report.h"

namespace telvara {
namespace {

// The function-local static is set on first use. MarkProgramStart overwrites it; without that
// call, times count from the first trace or mark.
std::chrono::steady_clock::time_point& StartTime()
{
    static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// The variable is read again on every call, and only the exact value "1" enables the trace; "true"
// or "01" do not.
bool TraceWanted()
{
    const char* wanted = std::getenv("TELVARA_TRACE_READY");
    return wanted != nullptr && std::strcmp(wanted, "1") == 0;
}

long long ElapsedMs()
{
    const auto elapsed = std::chrono::steady_clock::now() - StartTime();
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

} // namespace

void MarkProgramStart()
{
    StartTime() = std::chrono::steady_clock::now();
}

void TraceMainPageReady()
{
    // Set only once a line is actually written, so a disabled trace never blocks a later enabled
    // one.
    static bool traced = false;
    if (traced || !TraceWanted()) {
        return;
    }
    traced = true;
    Report(ReportLevel::Info, "%s %lld\n", kMainPageReadyTrace, ElapsedMs());
}

// Has no once-guard: every call writes a line while the trace is enabled, so a repeated phase name
// gives repeated lines.
void TraceStartPhase(const char* name)
{
    if (TraceWanted()) {
        Report(ReportLevel::Info, "%s %s %lld\n", kStartPhaseTrace, name, ElapsedMs());
    }
}

} // namespace telvara
