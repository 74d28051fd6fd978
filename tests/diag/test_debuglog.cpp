// Tests of the trace-line operation: only texts of 4096 bytes or more leave a console warning.
#include "diag/DebugLog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/diag/ConsoleCapture.h"

namespace telvara {
namespace {

TEST(DebugLog, WarnsOnlyAboutTextsOf4096BytesOrMore)
{
    const std::string warning = "缓冲区大于4096";
    struct Case {
        size_t length;
        std::string shown;
    };
    for (const Case& c : {Case{0, ""}, Case{1, ""}, Case{4095, ""}, Case{4096, warning}, Case{100000, warning}}) {
        size_t before = ConsoleLog::Instance().Content().size();
        DebugLog(std::string(c.length, 'a'));
        EXPECT_EQ(ConsoleLog::Instance().Content().substr(before), c.shown) << "length " << c.length;
    }
}

TEST(DebugLog, TextIsNeverTreatedAsAFormat)
{
    size_t before = ConsoleLog::Instance().Content().size();
    DebugLog("%s%s%s%n short trace with directives");
    std::string overlong(5000, '%');
    DebugLog(overlong);
    EXPECT_EQ(ConsoleLog::Instance().Content().substr(before), "缓冲区大于4096");
}

} // namespace
} // namespace telvara
