// Tests of the reporting function: each level reaches its destination, texts keep their bytes.
#include "diag/Report.h"

#include <gtest/gtest.h>

#include <string>

#include "diag/DebugLog.h"
#include "tests/diag/ConsoleCapture.h"

namespace telvara {
namespace {

enum class Destination { Dropped, Console, StandardError };

// What one Report call left on the console log and on standard error, with its return value.
struct Delivered {
    std::string console;
    std::string standardError;
    int returned = 0;
};

// Runs report and collects what the console log and standard error received meanwhile.
template <typename Send>
Delivered Capture(Send&& report)
{
    Delivered delivered;
    // The size is taken before the call, so only this call's console output is compared.
    const size_t before = ConsoleLog::Instance().Content().size();
    ::testing::internal::CaptureStderr();
    delivered.returned = report();
    delivered.standardError = ::testing::internal::GetCapturedStderr();
    delivered.console = ConsoleLog::Instance().Content().substr(before);
    return delivered;
}

TEST(Report, EachLevelGoesToItsDestination)
{
    struct Case {
        ReportLevel level;
        Destination destination;
        std::string expected;
    };
    // Per the table, Debug is dropped, Trace goes to the console, Info goes to standard error
    // unchanged, and Warning and Error go to standard error with "telvara: " in front.
    for (const Case& c : {Case{ReportLevel::Debug, Destination::Dropped, ""},
                          Case{ReportLevel::Trace, Destination::Console, "instance socket: a b 7\n"},
                          Case{ReportLevel::Info, Destination::StandardError, "instance socket: a b 7\n"},
                          Case{ReportLevel::Warning, Destination::StandardError, "telvara: instance socket: a b 7\n"},
                          Case{ReportLevel::Error, Destination::StandardError, "telvara: instance socket: a b 7\n"}}) {
        const Delivered delivered =
            Capture([&] { return Report(c.level, "instance socket: %s %s %d\n", "a", "b", 7); });
        EXPECT_EQ(delivered.console, c.destination == Destination::Console ? c.expected : "") << int(c.level);
        EXPECT_EQ(delivered.standardError, c.destination == Destination::StandardError ? c.expected : "")
            << int(c.level);
        // The return is the byte count of the delivered text, prefix included: 23 bytes for Trace
        // and Info, 32 for Warning and Error, 0 for Debug.
        EXPECT_EQ(delivered.returned, static_cast<int>(c.expected.size())) << int(c.level);
    }
}

TEST(Report, ALineWithASecretIsMaskedWhereverItGoes)
{
    // Plain text joined with a Secret gives a line whose eight secret characters must arrive as
    // MaskedText(8) at every level that delivers.
    const TraceText line = TraceText("login|PC1|") + Secret("hunter22");
    for (ReportLevel level : {ReportLevel::Trace, ReportLevel::Info, ReportLevel::Warning, ReportLevel::Error}) {
        const Delivered delivered = Capture([&] { return Report(level, line); });
        const std::string got = delivered.console + delivered.standardError;
        EXPECT_EQ(got.find("hunter22"), std::string::npos) << got;
        EXPECT_NE(got.find("login|PC1|" + MaskedText(8) + "\n"), std::string::npos) << got;
    }
}

TEST(Report, TheConsoleKeepsAtMost4095BytesAndStandardErrorTheWholeText)
{
    const std::string text(5000, 'x');
    Delivered trace = Capture([&] { return Report(ReportLevel::Trace, "%s", text.c_str()); });
    // The console keeps kConsoleBufferSize - 1 bytes of the 5000, while standard error below gets
    // all 5000.
    EXPECT_EQ(trace.console, text.substr(0, kConsoleBufferSize - 1));
    Delivered info = Capture([&] { return Report(ReportLevel::Info, "%s", text.c_str()); });
    EXPECT_EQ(info.standardError, text);
}

TEST(Report, ADebugLineIsDroppedUnlessItIsOverLong)
{
    const std::string warning = "缓冲区大于4096";
    struct Case {
        size_t length;
        std::string shown;
    };
    for (const Case& c : {Case{0, ""}, Case{4095, ""}, Case{4096, warning}, Case{9000, warning}}) {
        // A text of '%' characters is unchanged by "%s", so the plain and the formatted forms are
        // the same length and must give the same result.
        const std::string text(c.length, '%');
        // At Debug the text itself never appears; from 4096 bytes only the warning reaches the
        // console, and standard error gets nothing.
        Delivered asLine = Capture([&] { return Report(ReportLevel::Debug, TraceText(text)); });
        EXPECT_EQ(asLine.console, c.shown) << c.length;
        EXPECT_EQ(asLine.standardError, "") << c.length;
        // A formatted trace line is measured whole, before any bound.
        Delivered formatted = Capture([&] { return Report(ReportLevel::Debug, "%s", text.c_str()); });
        EXPECT_EQ(formatted.console, c.shown) << c.length;
    }
}

TEST(Report, ANullFormatReportsALineBreak)
{
    // A null format gives one line break, on the console at Trace and on standard error at Info.
    EXPECT_EQ(Capture([] { return Report(ReportLevel::Trace, nullptr); }).console, "\n");
    EXPECT_EQ(Capture([] { return Report(ReportLevel::Info, nullptr); }).standardError, "\n");
}

} // namespace
} // namespace telvara
