// Tests of the debug console: bounded formatting, where the output goes, once-only opening.
#include "diag/DebugConsole.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/diag/ConsoleCapture.h"

namespace telvara {
namespace {

TEST(FormatConsoleText, NullFormatGivesLineBreak)
{
    EXPECT_EQ(FormatConsoleText(nullptr), "\n");
}

TEST(FormatConsoleText, FormatsArguments)
{
    EXPECT_EQ(FormatConsoleText("%s=%d|%04X", "sid", -7, 0xBEEFu), "sid=-7|BEEF");
}

TEST(FormatConsoleText, KeepsAtMost4095Bytes)
{
    struct Case {
        size_t length;
        size_t kept;
    };
    for (Case c : {Case{0, 0}, Case{4094, 4094}, Case{4095, 4095}, Case{4096, 4095},
                   Case{10000, 4095}}) {
        std::string source(c.length, 'x');
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<char>('a' + i % 26);
        std::string text = FormatConsoleText("%s", source.c_str());
        ASSERT_EQ(text.size(), c.kept) << "source length " << c.length;
        EXPECT_EQ(text, source.substr(0, c.kept)) << "source length " << c.length;
    }
}

TEST(WriteConsoleText, NullStreamWritesNothing)
{
    EXPECT_EQ(WriteConsoleText(nullptr, "abc"), 0);
}

TEST(OpenConsoleStream, ChoosesTheDestination)
{
    TempLogFile log;
    std::string missingFolder = log.Path() + ".missing/log.txt";
    struct Case {
        const char* name;
        bool terminal;
        const char* file;
        bool expectFile;
    };
    for (Case c : {Case{"terminal wins over a file", true, log.Path().c_str(), false},
                   Case{"no terminal, file named", false, log.Path().c_str(), true},
                   Case{"no terminal, no file", false, nullptr, false},
                   Case{"no terminal, empty name", false, "", false},
                   Case{"no terminal, unopenable file", false, missingFolder.c_str(), false}}) {
        std::FILE* stream = OpenConsoleStream(c.terminal, c.file);
        ASSERT_NE(stream, nullptr) << c.name;
        if (c.expectFile) {
            EXPECT_NE(stream, stderr) << c.name;
            std::fclose(stream);
        } else {
            EXPECT_EQ(stream, stderr) << c.name;
        }
    }
}

TEST(OpenConsoleStream, AppendsToAnExistingLog)
{
    TempLogFile log;
    {
        std::ofstream(log.Path()) << "earlier\n";
    }
    std::FILE* stream = OpenConsoleStream(false, log.Path().c_str());
    ASSERT_NE(stream, stderr);
    EXPECT_EQ(WriteConsoleText(stream, "later\n"), 6);
    std::fclose(stream);
    EXPECT_EQ(log.Content(), "earlier\nlater\n");
}

// The process-wide console of this test program is the log file named by the environment (see
// ConsoleCapture.cpp), so what ConsolePrintf writes can be read back.
TEST(ConsolePrintf, WritesToTheConsoleAndReturnsTheBytesWritten)
{
    ConsoleLog& console = ConsoleLog::Instance();
    size_t before = console.Content().size();
    EXPECT_EQ(ConsolePrintf("id=%s %d\n", "PC1", 12), 10);
    EXPECT_EQ(ConsolePrintf(nullptr), 1);
    EXPECT_EQ(ConsolePrintf("%s", ""), 0);
    EXPECT_EQ(console.Content().substr(before), "id=PC1 12\n\n");
}

TEST(ConsolePrintf, CutsAnOverlongTextSafely)
{
    ConsoleLog& console = ConsoleLog::Instance();
    std::string huge(10000, 'q');
    size_t before = console.Content().size();
    EXPECT_EQ(ConsolePrintf("%s%s", huge.c_str(), "tail"), 4095);
    EXPECT_EQ(console.Content().substr(before), std::string(4095, 'q'));
}

TEST(ConsolePrintf, ChoosesItsDestinationOnlyOnce)
{
    ConsoleLog& console = ConsoleLog::Instance();
    ConsolePrintf("first\n");
    TempLogFile other;
    std::remove(other.Path().c_str());
    setenv(kDebugLogEnvironment, other.Path().c_str(), 1);
    size_t before = console.Content().size();
    ConsolePrintf("second\n");
    setenv(kDebugLogEnvironment, console.Path().c_str(), 1);
    EXPECT_EQ(console.Content().substr(before), "second\n");
    EXPECT_NE(access(other.Path().c_str(), F_OK), 0) << "a second log file was opened";
}

} // namespace
} // namespace telvara
