// Colour arithmetic of the flat menus: RGB to packed HLS and back, lightening and scaling.
#pragma once

#include <cstdint>

#include "ui/window/BlitRecord.h"

namespace telvara {

// HLS packed in 32 bits: byte 0 hue (0-255 for 0-360 degrees), byte 1 lightness, byte 2 saturation.
using HlsColour = uint32_t;

constexpr HlsColour MakeHls(uint8_t hue, uint8_t lightness, uint8_t saturation)
{
    return static_cast<HlsColour>(hue) | static_cast<HlsColour>(lightness) << 8 |
           static_cast<HlsColour>(saturation) << 16;
}
constexpr uint8_t HueOf(HlsColour c)
{
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t LightnessOf(HlsColour c)
{
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t SaturationOf(HlsColour c)
{
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

HlsColour RgbToHls(ColourRef rgb);
ColourRef HlsToRgb(HlsColour hls);

// L := L + (255 - L) * percent / 100, in whole numbers.
HlsColour LightenHls(HlsColour hls, int percent);
// L := L * factor, truncated.
HlsColour ScaleLightnessHls(HlsColour hls, double factor);
// S := S * factor, truncated.
HlsColour ScaleSaturationHls(HlsColour hls, double factor);

// The same operations on RGB colours, through HLS.
ColourRef Lighten(ColourRef rgb, int percent);
ColourRef ScaleLightness(ColourRef rgb, double factor);
// Scales the saturation, then lightens: how the selection and check box colours are made.
ColourRef DesaturateAndLighten(ColourRef rgb, double saturationFactor, int percent);

} // namespace telvara
