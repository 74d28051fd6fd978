// The skin's places for a client size, the maximised frame against the work area, the theme
// cycle and the more-functions menu's corner.
#include "mainwnd/logic/ColourTheme.h"
#include "mainwnd/logic/FrameLayout.h"
#include "mainwnd/logic/WorkArea.h"

#include <gmock/gmock.h>

namespace telvara {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Distinct sizes, so that a place computed from the wrong element shows.
FrameSkinSizes SampleSkin()
{
    // Six images and seven buttons. Images[0] to images[5] are placed as Image 4 to Image 9, after
    // Pieces 0 to 3.
    FrameSkinSizes sizes;
    sizes.images = {SkinSize{11, 12}, SkinSize{13, 14},  SkinSize{15, 16},
                    SkinSize{17, 18}, SkinSize{200, 40}, SkinSize{90, 20}};
    sizes.buttons = {SkinSize{24, 21}, SkinSize{25, 22}, SkinSize{26, 23}, SkinSize{27, 24},
                     SkinSize{28, 25}, SkinSize{80, 30}, SkinSize{81, 31}};
    return sizes;
}

constexpr auto Piece = SkinElementKind::Piece;
constexpr auto Image = SkinElementKind::Image;
constexpr auto Button = SkinElementKind::Button;

TEST(FrameLayout, PlacesEveryElementForTheClientSize)
{
    // The third argument is the caption flag; the fourth decides fitToWorkArea, which stays false
    // here.
    const FrameLayoutPlan plan = PlanFrameLayout(800, 600, true, false, SampleSkin());
    EXPECT_THAT(plan.pageSizeArguments, ElementsAre("800", "600"));
    EXPECT_FALSE(plan.fitToWorkArea);
    // Traced for 800x600. Piece 1 sits at 800-3 and Piece 2 at 600-4. Image 5 sits at 800 minus
    // its width of 13 = 787, and Image 6 at 800-15, 600-16. Buttons 0, 1, 2 and 4 sit at 800-125,
    // 800-100, 800-74 and 800-48. Button 3 shares Button 2's place, and Buttons 5 and 6 get no
    // placement.
    EXPECT_THAT(plan.placements,
                ElementsAre(SkinPlacement{Piece, 0, 0, 0, 800, 96}, SkinPlacement{Piece, 1, 797, 0, 3, 600},
                            SkinPlacement{Piece, 2, 0, 596, 800, 4}, SkinPlacement{Piece, 3, 0, 0, 3, 600},
                            SkinPlacement{Image, 4, 0, 0, 11, 12}, SkinPlacement{Image, 5, 787, 0, 13, 14},
                            SkinPlacement{Image, 6, 785, 584, 15, 16}, SkinPlacement{Image, 7, 0, 582, 17, 18},
                            SkinPlacement{Image, 8, 6, 5, 200, 40}, SkinPlacement{Image, 9, 700, 30, 90, 20},
                            SkinPlacement{Button, 0, 675, 1, 24, 21}, SkinPlacement{Button, 1, 700, 1, 25, 22},
                            SkinPlacement{Button, 2, 726, 1, 26, 23}, SkinPlacement{Button, 3, 726, 1, 27, 24},
                            SkinPlacement{Button, 4, 752, 1, 28, 25}));
}

TEST(FrameLayout, SizesWithoutAreaChangeNothingButTheBackBuffer)
{
    // A zero or negative width or height yields no page size, no placements and no work-area fit,
    // even with the caption and fourth flags set.
    for (auto [cx, cy] : {std::pair{0, 600}, std::pair{800, 0}, std::pair{0, 0}, std::pair{-5, 600}}) {
        SCOPED_TRACE(std::to_string(cx) + "x" + std::to_string(cy));
        const FrameLayoutPlan plan = PlanFrameLayout(cx, cy, true, true, SampleSkin());
        EXPECT_THAT(plan.pageSizeArguments, IsEmpty());
        EXPECT_THAT(plan.placements, IsEmpty());
        EXPECT_FALSE(plan.fitToWorkArea);
    }
}

TEST(FrameLayout, WithoutCaptionOnlyThePageIsResized)
{
    // With no caption the page still gets the size, and the fourth flag now yields fitToWorkArea.
    const FrameLayoutPlan plan = PlanFrameLayout(1024, 700, false, true, SampleSkin());
    EXPECT_THAT(plan.pageSizeArguments, ElementsAre("1024", "700"));
    EXPECT_THAT(plan.placements, IsEmpty());
    EXPECT_TRUE(plan.fitToWorkArea);
}

TEST(FrameLayout, MissingElementsAreSkippedAndThemeChangesLeaveButtons)
{
    FrameSkinSizes sizes = SampleSkin();
    // images[1] is the element placed as Image 5. Keeping two buttons and resetting the first
    // leaves only Button 1, giving 4 pieces + 5 images + 1 button.
    sizes.images[1].reset(); // image 5
    sizes.buttons.resize(2);
    sizes.buttons[0].reset();
    auto places = FrameSkinPlacements(400, 300, sizes, FrameParts::All);
    ASSERT_EQ(places.size(), 4u + 5u + 1u);
    EXPECT_EQ(places[4].index, 4);
    // With Image 5 skipped, place 5 holds Image 6, so indices keep their element numbers instead
    // of being renumbered.
    EXPECT_EQ(places[5].index, 6);
    // With a width of 400, Button 1 lands at 400-100 = 300, the same offset from the right as at
    // 800.
    EXPECT_EQ(places.back(), (SkinPlacement{Button, 1, 300, 1, 25, 22}));

    // PiecesAndImages yields the four pieces and six images of the full skin, with no button.
    places = FrameSkinPlacements(400, 300, SampleSkin(), FrameParts::PiecesAndImages);
    ASSERT_EQ(places.size(), 10u);
    for (const SkinPlacement& place : places)
        EXPECT_NE(place.kind, Button);
}

TEST(WorkArea, TaskbarSideDecidesTheMaximisedFrame)
{
    const struct {
        const char* name;
        Rect work;
        std::optional<Rect> expected;
    } cases[] = {
        {"top", {0, 40, 1280, 800}, Rect::FromSize(0, 40, 1280, 760)},
        {"bottom", {0, 0, 1280, 760}, Rect::FromSize(0, 0, 1280, 760)},
        {"left", {60, 0, 1280, 800}, Rect::FromSize(60, 0, 1220, 800)},
        {"right", {0, 0, 1220, 800}, Rect::FromSize(0, 0, 1220, 800)},
        {"none", {0, 0, 1280, 800}, std::nullopt},
        // Top is tried before the others, whatever else the area shows.
        {"top and left", {60, 40, 1280, 800}, Rect::FromSize(0, 40, 1280, 760)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MaximizedFramePlace(1280, 800, c.work), c.expected);
    }
}

TEST(ColourTheme, CyclesFromRedAndRoundAgain)
{
    // Next() returns each name with a trailing backslash, starting at red; the ninth call shows
    // the wrap after black.
    ColourThemeCycle cycle;
    std::vector<std::string> names;
    for (int i = 0; i < 9; ++i)
        names.push_back(cycle.Next());
    EXPECT_THAT(names,
                ElementsAre("red\\", "green\\", "blue\\", "black\\", "red\\", "green\\", "blue\\", "black\\", "red\\"));
}

TEST(MoreMenu, OpensBelowButtonZero)
{
    const auto buttons = SampleSkin().buttons;
    // The x given is Button 0's layout x (800-125). The expected y of 22 is Button 0's height of
    // 21 plus one.
    const ClientPoint origin = MoreMenuOrigin(800 - 125, buttons[0]->height);
    EXPECT_EQ(origin.x, 675);
    EXPECT_EQ(origin.y, 22);
}

} // namespace
} // namespace telvara
