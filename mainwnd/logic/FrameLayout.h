// Where the main window's skin pieces, images and title buttons go for a client size.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace telvara {

// The skin's frame around the main page: the caption band on top, the borders on the sides and
// at the bottom. The main page fills what they leave.
inline constexpr int kSkinCaptionHeight = 96;
inline constexpr int kSkinSideBorder = 3;
inline constexpr int kSkinBottomBorder = 4;

struct SkinSize {
    int width = 0;
    int height = 0;

    bool operator==(const SkinSize&) const = default;
};

enum class SkinElementKind {
    Piece,  // rebuilt as a tiled image of the given size
    Image,  // keeps its own size, moved
    Button, // keeps its own size, moved
};

struct SkinPlacement {
    SkinElementKind kind = SkinElementKind::Piece;
    int index = 0; // pieces 0-3, images 4-9, buttons from 0
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const SkinPlacement&) const = default;
};

// The sizes of the elements that keep their own size; none where the skin lacks the element.
struct FrameSkinSizes {
    std::array<std::optional<SkinSize>, 6> images; // images 4 to 9, in order
    std::vector<std::optional<SkinSize>> buttons;  // every button of the skin, from 0
};

enum class FrameParts {
    All,
    PiecesAndImages, // a theme change: the buttons stay where they are
};

// The places for a client size of cx x cy: pieces 0-3 along the four sides, the corner, title
// and top-right images, and buttons 0-4 right-aligned in the title bar. Buttons 5 and above
// are never moved.
std::vector<SkinPlacement> FrameSkinPlacements(int cx, int cy, const FrameSkinSizes& sizes, FrameParts parts);

// What a resize to cx x cy does after the back buffer has been resized.
struct FrameLayoutPlan {
    // Decimal width and height for the main page's ChangePageSize; empty when no call is made.
    std::vector<std::string> pageSizeArguments;
    std::vector<SkinPlacement> placements;
    bool fitToWorkArea = false;
};

// A size without area (zero or, from a faulty caller, negative) changes nothing but the back
// buffer. The skin is placed only when the window draws its own caption.
FrameLayoutPlan PlanFrameLayout(int cx, int cy, bool winHaveCaption, bool maximized, const FrameSkinSizes& sizes);

struct ClientPoint {
    int x = 0;
    int y = 0;
};

// The top-left corner of the more-functions menu in client coordinates: the left edge of
// button 0, just below a button placed at y 1.
ClientPoint MoreMenuOrigin(int buttonLeft, int buttonHeight);

} // namespace telvara
