// The start-up page's progress text and fraction.
#include "dialogs/logic/StartupProgress.h"

#include <climits>

#include <gtest/gtest.h>

namespace telvara {
namespace {

struct ProgressCase {
    long long progress;
    long long progressMax;
    std::string text;
    std::string fraction;
};

TEST(StartupProgress, TextAndFractionFollowThePercent)
{
    // The percent is progress * 100 / max, truncated: 1/3 gives 33, 2/3 gives 66, and 1/1000 gives
    // 0 with fraction "0". At 100% or more, the text switches to the done text and the fraction is
    // "1". The LLONG_MAX rows give 99 and 49 rather than overflowing.
    const ProgressCase cases[] = {
        {37, 100, "正在加载....37%", "0.37"},
        {1, 3, "正在加载....33%", "0.33"},
        {2, 3, "正在加载....66%", "0.66"},
        {1, 1000, "正在加载....0%", "0"},
        {5, 100, "正在加载....5%", "0.05"},
        {99, 100, "正在加载....99%", "0.99"},
        {100, 100, "装载完成...", "1"},
        {250, 100, "装载完成...", "1"},
        {LLONG_MAX - 1, LLONG_MAX, "正在加载....99%", "0.99"},
        {LLONG_MAX / 2, LLONG_MAX, "正在加载....49%", "0.49"},
    };
    for (const auto& c : cases) {
        StartupProgress display;
        const auto update = display.Advance(c.progress, c.progressMax);
        ASSERT_TRUE(update) << c.progress << "/" << c.progressMax;
        EXPECT_EQ(update->text, c.text) << c.progress << "/" << c.progressMax;
        EXPECT_EQ(update->fraction, c.fraction) << c.progress << "/" << c.progressMax;
        EXPECT_EQ(display.Text(), c.text);
    }
}

TEST(StartupProgress, NothingHappensWithoutPositiveCounters)
{
    // A counter that is zero or negative gives no update at all.
    const std::pair<long long, long long> cases[] = {{0, 100}, {5, 0}, {0, 0}, {-3, 100}, {3, -100}};
    for (const auto& [progress, progressMax] : cases) {
        StartupProgress display;
        EXPECT_FALSE(display.Advance(progress, progressMax)) << progress << "/" << progressMax;
        // A rejected first report leaves the initial text in place.
        EXPECT_EQ(display.Text(), kStartupInitialText);
    }
}

TEST(StartupProgress, IgnoredReportKeepsTheLastText)
{
    StartupProgress display;
    EXPECT_EQ(display.Text(), "正在装载数据......");
    ASSERT_TRUE(display.Advance(40, 100));
    // A rejected report after a good one keeps the 40% text.
    EXPECT_FALSE(display.Advance(0, 100));
    EXPECT_EQ(display.Text(), "正在加载....40%");
}

TEST(StartupProgress, FractionUsesDefaultStreamFormatting)
{
    EXPECT_EQ(FormatFraction(1.0), "1");
    // The fraction is the percent times 0.01, printed with default stream formatting: six
    // significant digits with trailing zeros dropped, as 0.123456789 becomes "0.123457".
    EXPECT_EQ(FormatFraction(37 * 0.01), "0.37");
    EXPECT_EQ(FormatFraction(0.0), "0");
    EXPECT_EQ(FormatFraction(0.123456789), "0.123457");
}

} // namespace
} // namespace telvara
