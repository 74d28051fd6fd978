// Sizes of the title-bar art, the sprite configuration that names it, and the title-bar layout.
#pragma once

#include <string>

namespace telvara {
class Skin;
class Surface;
} // namespace telvara

namespace telvara::art {

inline constexpr int kTopBarHeight = 96;
inline constexpr int kEdgeWidth = 3;
inline constexpr int kBottomEdgeHeight = 4;
inline constexpr int kCornerSize = 6;
inline constexpr int kTitleWidth = 210;
inline constexpr int kTitleHeight = 44;
inline constexpr int kTaglineWidth = 170;
inline constexpr int kTaglineHeight = 16;
inline constexpr int kCaptionButtonHeight = 22;
inline constexpr int kMenuButtonWidth = 24;
inline constexpr int kCaptionButtonWidth = 25;
inline constexpr int kCloseButtonWidth = 44;
inline constexpr int kHomeTabWidth = 84;
inline constexpr int kHomeTabHeight = 30;

// The text of spriteConfig.ini for the art above, laid out for an 800 x 600 window.
std::string SpriteConfigText();

// Places the skin for a client area of cx x cy the way the main window does on every size
// change: pieces 0-3 rebuilt as tiled images, images 4-9 and buttons 0-4 moved.
void LayoutTitleBar(Skin& skin, Surface& surface, int cx, int cy, bool moveButtons = true);

} // namespace telvara::art
