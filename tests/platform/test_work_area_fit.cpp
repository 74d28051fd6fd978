// Where a window may open inside a monitor's work area: fitted, never past an edge.
#include <gtest/gtest.h>

#include "platform/display/WorkAreaFit.h"

namespace telvara {
namespace {

// One row of the table: the window's requested rectangle, the work area it must fit into, and the
// rectangle FitIntoWorkArea should return for that pair.
struct FitCase {
    const char* name;
    Rect window;
    Rect workArea;
    Rect expected;
};

// Work areas in logical pixels: a 1920 x 1080 screen is 960 x 540 at a scale factor of 2.
const FitCase kCases[] = {
    {"fits and keeps its place", Rect::FromSize(460, 190, 1000, 700), Rect::FromSize(0, 0, 1920, 1080),
     Rect::FromSize(460, 190, 1000, 700)},
    {"fits exactly", Rect::FromSize(0, 0, 960, 540), Rect::FromSize(0, 0, 960, 540), Rect::FromSize(0, 0, 960, 540)},
    {"too wide", Rect::FromSize(-20, 50, 1000, 400), Rect::FromSize(0, 0, 960, 540), Rect::FromSize(0, 50, 960, 400)},
    {"too tall", Rect::FromSize(100, -80, 600, 700), Rect::FromSize(0, 0, 960, 540), Rect::FromSize(100, 0, 600, 540)},
    {"too wide and too tall at scale 2", Rect::FromSize(-20, -80, 1000, 700), Rect::FromSize(0, 0, 960, 540),
     Rect::FromSize(0, 0, 960, 540)},
    {"same window at scale 1", Rect::FromSize(460, 190, 1000, 700), Rect::FromSize(0, 0, 1920, 1080),
     Rect::FromSize(460, 190, 1000, 700)},
    {"under a top panel", Rect::FromSize(140, 0, 1000, 700), Rect::FromSize(0, 32, 1280, 768),
     Rect::FromSize(140, 32, 1000, 700)},
    {"taller than the space a top panel leaves", Rect::FromSize(140, 50, 1000, 790), Rect::FromSize(0, 32, 1280, 768),
     Rect::FromSize(140, 32, 1000, 768)},
    {"past a right panel", Rect::FromSize(400, 50, 1000, 700), Rect::FromSize(0, 0, 1232, 800),
     Rect::FromSize(232, 50, 1000, 700)},
    {"beside a left panel at scale 2", Rect::FromSize(0, 0, 1000, 700), Rect::FromSize(48, 0, 912, 540),
     Rect::FromSize(48, 0, 912, 540)},
    {"on a second monitor", Rect::FromSize(1800, 100, 1000, 700), Rect::FromSize(1920, 0, 960, 540),
     Rect::FromSize(1920, 0, 960, 540)},
    {"no work area leaves it", Rect::FromSize(-20, -80, 1000, 700), Rect::FromSize(0, 0, 0, 0),
     Rect::FromSize(-20, -80, 1000, 700)},
};

// Each row is checked field by field, so a failure names the edge or size that differs, and
// SCOPED_TRACE adds the row's name.
TEST(WorkAreaFit, KeepsTheWindowInsideTheWorkArea)
{
    for (const FitCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Take "past a right panel": the window runs from 400 to 1400, past the work area's right
        // edge at 1232. It is expected back at left 1232 - 1000 = 232 with its size kept. When a
        // side is larger than the work area, that side shrinks to it instead. A work area of zero
        // size is expected to leave the window as it was.
        const Rect fitted = FitIntoWorkArea(c.window, c.workArea);
        EXPECT_EQ(fitted.left, c.expected.left);
        EXPECT_EQ(fitted.top, c.expected.top);
        EXPECT_EQ(fitted.Width(), c.expected.Width());
        EXPECT_EQ(fitted.Height(), c.expected.Height());
    }
}

} // namespace
} // namespace telvara
