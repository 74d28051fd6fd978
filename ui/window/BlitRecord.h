// How an image sprite is put onto its target: the blit mode and its two parameters.
#pragma once

#include <cstdint>

namespace telvara {

enum BlitMode : int32_t {
    kBlitOpaque = 0,     // opaque copy, stretched to the destination
    kBlitTile = 1,       // fill with the image as a pattern whose origin is (param1, param2)
    kBlitColourKey = 2,  // copy, leaving out pixels of the image's transparent colour
    kBlitAlphaBlend = 3, // blend the premultiplied pixels, scaled by the constant alpha
};

struct BlitRecord {
    int32_t mode = kBlitOpaque;
    // Low byte: the constant alpha of alpha blending. For tiling: the pattern origin's x.
    uint32_t param1 = 255;
    // For tiling: the pattern origin's y.
    uint32_t param2 = 0;

    uint8_t ConstantAlpha() const { return static_cast<uint8_t>(param1 & 0xFF); }
    bool operator==(const BlitRecord&) const = default;
};

// A COLORREF value 0x00BBGGRR.
using ColourRef = uint32_t;

constexpr ColourRef Rgb(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<ColourRef>(red) | static_cast<ColourRef>(green) << 8 | static_cast<ColourRef>(blue) << 16;
}
constexpr uint8_t RedOf(ColourRef c)
{
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GreenOf(ColourRef c)
{
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t BlueOf(ColourRef c)
{
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

} // namespace telvara
