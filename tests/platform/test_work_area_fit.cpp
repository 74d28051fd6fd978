// Where a window may open inside a monitor's work area: fitted, never past an edge.
#include <gtest/gtest.h>

#include "platform/display/WorkAreaFit.h"

namespace telvara {
namespace {

struct FitCase {
    const char* name;
    DisplayRect window;
    DisplayRect workArea;
    DisplayRect expected;
};

// Work areas in logical pixels: a 1920 x 1080 screen is 960 x 540 at a scale factor of 2.
const FitCase kCases[] = {
    {"fits and keeps its place", {460, 190, 1000, 700}, {0, 0, 1920, 1080}, {460, 190, 1000, 700}},
    {"fits exactly", {0, 0, 960, 540}, {0, 0, 960, 540}, {0, 0, 960, 540}},
    {"too wide", {-20, 50, 1000, 400}, {0, 0, 960, 540}, {0, 50, 960, 400}},
    {"too tall", {100, -80, 600, 700}, {0, 0, 960, 540}, {100, 0, 600, 540}},
    {"too wide and too tall at scale 2", {-20, -80, 1000, 700}, {0, 0, 960, 540}, {0, 0, 960, 540}},
    {"same window at scale 1", {460, 190, 1000, 700}, {0, 0, 1920, 1080}, {460, 190, 1000, 700}},
    {"under a top panel", {140, 0, 1000, 700}, {0, 32, 1280, 768}, {140, 32, 1000, 700}},
    {"taller than the space a top panel leaves", {140, 50, 1000, 790}, {0, 32, 1280, 768}, {140, 32, 1000, 768}},
    {"past a right panel", {400, 50, 1000, 700}, {0, 0, 1232, 800}, {232, 50, 1000, 700}},
    {"beside a left panel at scale 2", {0, 0, 1000, 700}, {48, 0, 912, 540}, {48, 0, 912, 540}},
    {"on a second monitor", {1800, 100, 1000, 700}, {1920, 0, 960, 540}, {1920, 0, 960, 540}},
    {"no work area leaves it", {-20, -80, 1000, 700}, {0, 0, 0, 0}, {-20, -80, 1000, 700}},
};

TEST(WorkAreaFit, KeepsTheWindowInsideTheWorkArea)
{
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const DisplayRect fitted = FitIntoWorkArea(c.window, c.workArea);
        EXPECT_EQ(fitted.x, c.expected.x);
        EXPECT_EQ(fitted.y, c.expected.y);
        EXPECT_EQ(fitted.width, c.expected.width);
        EXPECT_EQ(fitted.height, c.expected.height);
    }
}

} // namespace
} // namespace telvara
