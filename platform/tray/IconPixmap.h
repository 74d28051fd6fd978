// Icon pictures as tray hosts take them over D-Bus: ARGB32 pixels in network byte order.
#pragma once

#include <cstdint>
#include <vector>

namespace telvara {

// Converts RGB or RGBA rows (channels 3 or 4, rowstride bytes apart) to width * height pixels of
// A, R, G, B bytes each. A picture without alpha is opaque. Empty when the sizes do not fit.
std::vector<std::uint8_t> ArgbNetworkOrder(const std::uint8_t* pixels, int width, int height, int rowstride,
                                           int channels);

} // namespace telvara
