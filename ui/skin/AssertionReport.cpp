// The assertion report of the skin: formatted text to a replaceable handler.
#include "ui/skin/AssertionReport.h"

#include "diag/DebugConsole.h"
#include "diag/Report.h"

namespace telvara {

namespace {

AssertionHandler& Handler()
{
    static AssertionHandler handler;
    return handler;
}

} // namespace

void ReportAssertion(const char* expression, const char* file, int line)
{
    const std::string text = FormatConsoleText("Assertion failed: %s, file %s, line %d\n", expression, file, line);
    if (Handler())
        Handler()(text);
    else
        Report(ReportLevel::Trace, "%s", text.c_str());
}

AssertionHandler SetAssertionHandler(AssertionHandler handler)
{
    AssertionHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

} // namespace telvara
