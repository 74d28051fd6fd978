// The shell's display-free rules: updater command line, idle trace, main window placement and
// the WM_COPYDATA text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwnd/logic/CopyDataText.h"
#include "mainwnd/logic/IdleTrace.h"
#include "mainwnd/logic/UpdaterCommandLine.h"
#include "mainwnd/logic/WindowPlacement.h"

namespace telvara {
namespace {

// The automatic form ends in a single "true", the user form in three "false". The parameter text
// puts a space before each argument and wraps it in double quotes, so it starts with a space.
TEST(UpdaterCommandLine, ArgumentsAndParameterTextOfBothForms)
{
    struct Case {
        UpdateRequest request;
        std::vector<std::string> arguments;
        std::string text;
    };
    const Case cases[] = {
        {UpdateRequest::Automatic,
         {"vlxn", "1.2.0", "normal", "Client", "true"},
         R"( "vlxn" "1.2.0" "normal" "Client" "true")"},
        {UpdateRequest::User,
         {"vlxn", "1.2.0", "normal", "Client", "false", "false", "false"},
         R"( "vlxn" "1.2.0" "normal" "Client" "false" "false" "false")"},
    };
    for (const Case& c : cases) {
        const auto arguments = UpdaterArguments("1.2.0", "Client", c.request);
        EXPECT_EQ(arguments, c.arguments);
        EXPECT_EQ(UpdaterParameterText(arguments), c.text);
    }
}

TEST(UpdaterCommandLine, ValuesTravelAsSeparateArgumentsWithoutEscaping)
{
    // A version with a blank, a quote and a shell character stays one argument as it is.
    const auto arguments = UpdaterArguments("1 \"2\"; rm", "my app", UpdateRequest::Automatic);
    // Still five arguments: the blank, the quotes and the semicolon neither split the value nor
    // add to the list.
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(arguments[1], "1 \"2\"; rm");
    EXPECT_EQ(arguments[3], "my app");
    // An empty version and name still produce quoted empty pairs, so every argument keeps its
    // place in the text.
    EXPECT_EQ(UpdaterParameterText(UpdaterArguments("", "", UpdateRequest::Automatic)),
              R"( "vlxn" "" "normal" "" "true")");
}

// The name is the last path part after the final slash, with only its last extension removed. So
// a.b.exe keeps a.b, and .hidden, whose only dot is its first character, is kept whole.
TEST(UpdaterCommandLine, ProgramNameDropsFolderAndExtension)
{
    const std::pair<const char*, const char*> cases[] = {
        {"C:/Program Files/Client.exe", "Client"},
        {"/opt/telvara/telvara", "telvara"},
        {"telvara", "telvara"},
        {"/x/.hidden", ".hidden"},
        {"/x/a.b.exe", "a.b"},
        {"", ""},
    };
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(ProgramNameOf(path), name) << path;
    }
}

// Without a threshold argument the limit is ten minutes, 600,000 ms: idle time below it traces
// ".", and idle time at or above it traces nothing. Elapsed time is the unsigned difference now -
// lastInput, so across the wrap 500 - (0xFFFFFFFF - 1,000) comes to 1,501 ms.
TEST(IdleTrace, DotBelowTenMinutesEmptyFromTenMinutesAcrossTheWrap)
{
    struct Case {
        std::uint32_t now;
        std::uint32_t lastInput;
        const char* text;
    };
    const Case cases[] = {
        {1'000'000, 1'000'000, "."},           // input this very moment
        {1'000'000, 1'000'000 - 599'999, "."}, // 599.999 s: still below
        {1'000'000, 1'000'000 - 600'000, ""},  // exactly 600 s
        {1'000'000, 0, ""},                    // long idle
        {500, 0xFFFFFFFFu - 1'000, "."},       // tick count wrapped 1.5 s after the input
        {100, 100u - 600'000u, ""},            // wrapped, 600 s
        {100, 100u - 599'999u, "."},           // wrapped, just below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdleTraceText(c.now, c.lastInput), c.text) << c.now << " " << c.lastInput;
    }
    // 1,501 ms truncates to 1 whole second.
    EXPECT_EQ(IdleSeconds(500, 0xFFFFFFFFu - 1'000), 1u);
}

// The third argument is the threshold in minutes. With 1 minute, 60,000 ms elapsed traces nothing
// and 59,999 ms traces ".". A zero threshold makes even 0 ms count as idle.
TEST(IdleTrace, ThresholdIsTheGivenMinutesAndNeverNegative)
{
    EXPECT_EQ(IdleTraceText(60'000, 0, 1), "");
    EXPECT_EQ(IdleTraceText(59'999, 0, 1), ".");
    EXPECT_EQ(IdleTraceText(0, 0, 0), "");
    EXPECT_EQ(IdleTraceText(0, 0, -5), "") << "a negative threshold counts as zero";
}

// The window is centred at (screen - size) / 2 on each axis, e.g. (1280 - 1024) / 2 = 128 and (800
// - 700) / 2 = 50. Only where that offset would be negative is it set to 0 and the size replaced
// by the screen's, as for 1024 on an 800-wide screen.
TEST(WindowPlacement, CentresAndClampsToTheScreen)
{
    struct Case {
        int screenW, screenH, w, h;
        Rect expected;
    };
    const Case cases[] = {
        {1280, 800, 1024, 700, Rect::FromSize(128, 50, 1024, 700)},
        {1280, 800, 1025, 701, Rect::FromSize(127, 49, 1025, 701)}, // truncation toward zero
        {800, 600, 1024, 700, Rect::FromSize(0, 0, 800, 600)},      // larger both ways: full screen
        {800, 800, 1024, 700, Rect::FromSize(0, 50, 800, 700)},     // only too wide
        {1280, 800, 1280, 800, Rect::FromSize(0, 0, 1280, 800)},    // exactly the screen
        {1280, 800, 0, 0, Rect::FromSize(640, 400, 0, 0)},          // settings not loaded
        {1000, 800, 1001, 700, Rect::FromSize(0, 50, 1001, 700)},   // (-1)/2 is 0: not below zero, size kept
    };
    for (const Case& c : cases) {
        const Rect p = PlaceMainWindow(c.screenW, c.screenH, c.w, c.h);
        EXPECT_EQ(p.left, c.expected.left) << c.w << "x" << c.h;
        EXPECT_EQ(p.top, c.expected.top);
        EXPECT_EQ(p.Width(), c.expected.Width());
        EXPECT_EQ(p.Height(), c.expected.Height());
    }
}

// Text is capped at 1023 bytes and cut back to the last whole UTF-8 character. An 'a' followed by
// three-byte characters puts one at bytes 1021 to 1023, which crosses the cap, so 1021 bytes
// remain. Reading stops at the first zero byte. Each byte that cannot start or continue a valid
// character becomes '?', including those of an over-long form and of an encoded surrogate.
TEST(CopyDataText, CutsAtCharacterBoundariesAndStopsAtZero)
{
    struct Case {
        const char* name;
        std::string data;
        std::string expected;
    };
    const std::string longAscii(5000, 'x');
    std::string threeByte = "a";
    while (threeByte.size() < 5000)
        threeByte += "数";
    const Case cases[] = {
        {"short text", "hello 世界", "hello 世界"},
        {"exactly the limit", std::string(1023, 'y'), std::string(1023, 'y')},
        {"one past the limit", std::string(1024, 'y'), std::string(1023, 'y')},
        {"long ascii", longAscii, longAscii.substr(0, 1023)},
        {"cut inside a character", threeByte, threeByte.substr(0, 1021)},
        {"zero inside", std::string("ab\0cd", 5), "ab"},
        {"invalid bytes",
         std::string("a\xff"
                     "b\xc3",
                     4),
         "a?b?"},
        {"over-long form", std::string("\xc0\xaf", 2), "??"},
        {"surrogate", std::string("\xed\xa0\x80", 3), "???"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyDataText(c.data.data(), c.data.size()), c.expected) << c.name;
    }
    // A null pointer yields an empty string whatever size is given.
    EXPECT_EQ(CopyDataText(nullptr, 10), "");
}

TEST(CopyDataText, FourByteCharacterAtTheCutIsDroppedWhole)
{
    std::string text(1021, 'z');
    text += "\xf0\x9f\x98\x80"; // U+1F600 over bytes 1021-1024
    // The cut length stops before the character's first byte, so all four bytes are dropped rather
    // than a partial sequence kept.
    EXPECT_EQ(Utf8CutLength(text, kCopyDataTextLimit), 1021u);
    EXPECT_EQ(CopyDataText(text.data(), text.size()), std::string(1021, 'z'));
}

} // namespace
} // namespace telvara
