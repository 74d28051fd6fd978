// The reporting function: a level chooses the developer's console or standard error.
#include "diag/Report.h"

#include <cstdarg>
#include <cstdio>

#include "diag/DebugConsole.h"
#include "diag/DebugLog.h"

namespace telvara {

namespace {

bool GoesToStandardError(ReportLevel level)
{
    return level == ReportLevel::Info || level == ReportLevel::Warning || level == ReportLevel::Error;
}

// The bytes a report of text at level puts on its destination: nothing for a Debug text that is
// dropped.
std::string ReportedText(ReportLevel level, const std::string& text)
{
    switch (level) {
    case ReportLevel::Debug:
        return text.size() >= kTraceLineLimit ? FormatConsoleText(kTraceLineWarning, static_cast<int>(kTraceLineLimit))
                                              : std::string();
    case ReportLevel::Trace:
    case ReportLevel::Info: return text;
    case ReportLevel::Warning:
    case ReportLevel::Error: return kReportProgramPrefix + text;
    }
    return text;
}

TraceObserver*& InstalledObserver()
{
    static TraceObserver* observer = nullptr;
    return observer;
}

int Deliver(ReportLevel level, const std::string& text)
{
    if (level == ReportLevel::Debug) {
        if (TraceObserver* observer = InstalledObserver())
            observer->OnTraceLine(text);
    }
    const std::string reported = ReportedText(level, text);
    if (reported.empty())
        return 0;
    return WriteConsoleText(GoesToStandardError(level) ? stderr : ConsoleStream(), reported);
}

std::string FormatUnbounded(const char* format, va_list arguments)
{
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0)
        return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

TraceObserver* SetTraceObserver(TraceObserver* observer)
{
    TraceObserver* previous = InstalledObserver();
    InstalledObserver() = observer;
    return previous;
}

int Report(ReportLevel level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = format == nullptr ? std::string("\n") : FormatUnbounded(format, arguments);
    va_end(arguments);
    // The console keeps what ConsolePrintf keeps; a trace line is measured whole, and standard
    // error takes the whole text as it always has.
    if (level == ReportLevel::Trace && text.size() >= kConsoleBufferSize)
        text.resize(kConsoleBufferSize - 1);
    return Deliver(level, text);
}

int Report(ReportLevel level, const TraceText& line)
{
    const std::string shown = line.Shown();
    return Deliver(level, level == ReportLevel::Debug ? shown : shown + "\n");
}

} // namespace telvara
