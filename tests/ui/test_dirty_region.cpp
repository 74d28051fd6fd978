// Tests of the dirty-rectangle tracker: clipping, dropping, removing, merging and redraw posting.
#include <gtest/gtest.h>

#include "tests/ui/FakeHostWindow.h"
#include "ui/window/DirtyRegion.h"

namespace telvara {
namespace {

// One table entry. name becomes the test name, added is fed to Add in order, and expected is the
// exact, ordered result of Rects().
struct MergeCase {
    const char* name;
    std::vector<Rect> added;
    std::vector<Rect> expected;
};

class DirtyRegionRules : public ::testing::TestWithParam<MergeCase> {};

// Each case starts from a fresh region on a 100 by 100 client with no host window set up, so only
// the list of rectangles is checked.
TEST_P(DirtyRegionRules, KeepsTheExpectedRectangles)
{
    DirtyRegion region;
    region.SetClientSize(100, 100);
    for (const Rect& rect : GetParam().added)
        region.Add(rect);
    EXPECT_EQ(region.Rects(), GetParam().expected);
}

// Rects are left, top, right, bottom, with right and bottom exclusive. So ClippedToClient turns
// {-10, 90, 20, 150} into {0, 90, 20, 100}, and a left of 100 or a zero width leaves nothing. In
// MergeChainsIntoOne the third rect touches both earlier ones and joins 0-10 and 20-30 into 0-30.
// In the gap case, bottom 20 and top 21 leave row 20 uncovered, so the two rects stay apart.
INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyRegionRules,
    ::testing::Values(MergeCase{"InsideListedIsDropped", {{10, 10, 50, 50}, {20, 20, 30, 30}}, {{10, 10, 50, 50}}},
                      MergeCase{"EqualIsDropped", {{10, 10, 50, 50}, {10, 10, 50, 50}}, {{10, 10, 50, 50}}},
                      MergeCase{"ListedInsideNewAreRemoved",
                                {{20, 20, 30, 30}, {60, 60, 70, 70}, {5, 5, 8, 8}, {10, 10, 80, 80}},
                                {{5, 5, 8, 8}, {10, 10, 80, 80}}},
                      MergeCase{"SameColumnsTouchingMerge", {{10, 10, 50, 20}, {10, 20, 50, 30}}, {{10, 10, 50, 30}}},
                      MergeCase{"SameRowsOverlappingMerge", {{10, 10, 30, 20}, {25, 10, 60, 20}}, {{10, 10, 60, 20}}},
                      MergeCase{"SameColumnsWithGapStaySeparate",
                                {{10, 10, 50, 20}, {10, 21, 50, 30}},
                                {{10, 10, 50, 20}, {10, 21, 50, 30}}},
                      MergeCase{"DifferentExtentOverlapStaysSeparate",
                                {{10, 10, 50, 20}, {11, 15, 50, 30}},
                                {{10, 10, 50, 20}, {11, 15, 50, 30}}},
                      MergeCase{
                          "MergeChainsIntoOne", {{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}}, {{0, 0, 30, 10}}},
                      MergeCase{"ClippedToClient", {{-10, 90, 20, 150}}, {{0, 90, 20, 100}}},
                      MergeCase{"OutsideClientIgnored", {{100, 0, 120, 10}, {0, 0, 0, 10}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A redraw is posted when an add turns the empty region non-empty. The second add posts nothing,
// and after Clear a rect outside the 50 by 50 client posts nothing either.
TEST(DirtyRegion, PostsOneRedrawPerBatch)
{
    testing::FakeHostWindow window;
    DirtyRegion region;
    region.Setup(&window, kRedrawMessage);
    region.SetClientSize(50, 50);
    region.Add({0, 0, 5, 5});
    region.Add({20, 20, 25, 25});
    ASSERT_EQ(window.posted.size(), 1u);
    EXPECT_EQ(window.posted[0], (testing::PostedMessage{kRedrawMessage, 0, 0}));

    region.Clear();
    EXPECT_TRUE(region.IsEmpty());
    region.Add({60, 60, 70, 70}); // outside: nothing to redraw
    EXPECT_EQ(window.posted.size(), 1u);
    region.Add({1, 1, 2, 2});
    EXPECT_EQ(window.posted.size(), 2u);
}

// Shrinking the client re-clips the listed rects. {10, 10, 90, 90} becomes {10, 10, 50, 50}, and
// {95, 95, 100, 100}, which lies wholly outside, is dropped.
TEST(DirtyRegion, ShrinkingTheClientClipsListedRectangles)
{
    DirtyRegion region;
    region.SetClientSize(100, 100);
    region.Add({10, 10, 90, 90});
    region.Add({95, 95, 100, 100});
    region.SetClientSize(50, 50);
    EXPECT_EQ(region.Rects(), (std::vector<Rect>{{10, 10, 50, 50}}));
}

} // namespace
} // namespace telvara
