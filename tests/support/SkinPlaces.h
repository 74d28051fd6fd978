// Where the main window's skinned caption buttons are drawn, found from an installation's skin.
#pragma once

#include <filesystem>
#include <optional>

#include "tests/support/ScreenPlace.h"

namespace telvara::testing {

// The caption buttons in the skin's order.
enum class CaptionButton { More, Minimise, Maximise, Restore, Close };

// The button's place inside a main window of width x height, from the window's top-left corner:
// the installation's spriteConfig.ini and button images laid out as the window lays them out.
// None when the skin cannot be read or has no such button.
std::optional<ScreenPlace> CaptionButtonPlace(const std::filesystem::path& installFolder, CaptionButton button,
                                              int width, int height);

// The caption band's plain stretch in a main window of width x height, from the window's top-left
// corner: the band between the skin's images and buttons on its left and those on its right, where
// a click lands on the caption itself. None when the skin cannot be read or leaves no room.
std::optional<ScreenPlace> CaptionStretchPlace(const std::filesystem::path& installFolder, int width, int height);

// Where the main page starts inside a main window that draws its own caption: below the skin's
// caption band, inside its left edge.
ScreenPlace MainPageOrigin();

} // namespace telvara::testing
