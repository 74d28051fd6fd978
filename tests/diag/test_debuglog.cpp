// Tests of the trace-line operation: only texts of 4096 bytes or more leave a console warning.
#include "diag/DebugLog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/diag/ConsoleCapture.h"
#include "tests/diag/TraceRecorder.h"

namespace telvara {
namespace {

TEST(DebugLog, WarnsOnlyAboutTextsOf4096BytesOrMore)
{
    const std::string warning = "缓冲区大于4096";
    struct Case {
        size_t length;
        std::string shown;
    };
    // The warning appears from exactly 4096 bytes: 4095 leaves the console untouched, while 4096
    // and 100000 each add the warning alone, with no line break.
    for (const Case& c : {Case{0, ""}, Case{1, ""}, Case{4095, ""}, Case{4096, warning}, Case{100000, warning}}) {
        size_t before = ConsoleLog::Instance().Content().size();
        DebugLog(std::string(c.length, 'a'));
        EXPECT_EQ(ConsoleLog::Instance().Content().substr(before), c.shown) << "length " << c.length;
    }
}

TEST(DebugLog, TextIsNeverTreatedAsAFormat)
{
    size_t before = ConsoleLog::Instance().Content().size();
    // The directives are never acted on: the short text adds nothing to the console and the 5000
    // '%' text adds only the warning.
    DebugLog("%s%s%s%n short trace with directives");
    std::string overlong(5000, '%');
    DebugLog(overlong);
    EXPECT_EQ(ConsoleLog::Instance().Content().substr(before), "缓冲区大于4096");
}

TEST(DebugLog, AnObserverReadsEveryTextWhileItIsInstalled)
{
    const std::string overlong(5000, 'b');
    {
        TraceRecorder recorder;
        size_t before = ConsoleLog::Instance().Content().size();
        // The empty text and the directives reach the observer as given, and the overlong text
        // reaches it whole, not cut.
        for (const std::string& text : {std::string("."), std::string(), std::string("%s%n"), overlong})
            DebugLog(text);
        EXPECT_EQ(recorder.lines, (std::vector<std::string>{".", "", "%s%n", overlong}));
        EXPECT_EQ(ConsoleLog::Instance().Content().substr(before), "缓冲区大于4096") << "the warning stays";
        {
            // The nested recorder takes the lines while it lives; when it goes, the outer recorder
            // gets them again.
            TraceRecorder inner;
            DebugLog("inner");
            EXPECT_EQ(inner.lines, std::vector<std::string>{"inner"});
        }
        DebugLog("outer again");
        EXPECT_EQ(recorder.lines.back(), "outer again") << "removing an observer puts back the one before";
    }
    // SetTraceObserver returns the observer it replaces, so null here shows the outer recorder put
    // back the null it found.
    EXPECT_EQ(SetTraceObserver(nullptr), nullptr) << "the last observer took itself away";
}

} // namespace
} // namespace telvara
