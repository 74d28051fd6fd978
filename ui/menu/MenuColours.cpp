// RGB and HLS conversions with the integer truncations the menu colours are defined by.
#include "ui/menu/MenuColours.h"

#include <algorithm>

namespace telvara {

namespace {

// Clamps to 0-255 and then drops the fraction, so 254.9 becomes 254 and any negative value becomes
// 0.
uint8_t Truncate(double value)
{
    return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0));
}

// Wraps hue once into 0-360, then gives the channel level for that hue. The level rises from m1 to
// m2 over 0-60 degrees, stays at m2 up to 180, falls back to m1 over 180-240, and is m1 beyond
// that.
double HueValue(double m1, double m2, double hue)
{
    if (hue > 360)
        hue -= 360;
    else if (hue < 0)
        hue += 360;
    if (hue < 60)
        return m1 + (m2 - m1) * hue / 60;
    if (hue < 180)
        return m2;
    if (hue < 240)
        return m1 + (m2 - m1) * (240 - hue) / 60;
    return m1;
}

} // namespace

HlsColour RgbToHls(ColourRef rgb)
{
    const int r = RedOf(rgb);
    const int g = GreenOf(rgb);
    const int b = BlueOf(rgb);
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    const double lightness = (mx + mn) / 510.0;
    double saturation = 0;
    double hue = 0;
    // Greys, where max equals min, keep hue and saturation at 0.
    if (mx != mn) {
        const double d = mx - mn;
        saturation = lightness <= 0.5 ? d / (mx + mn) : d / (510 - mx - mn);
        // Hue is found in sixths from the largest channel, and red adds 6. Pure red gives 6 * 60 =
        // 360, which is not above 360, so it stays 360 degrees and becomes hue byte 255.
        if (b == mx)
            hue = 4 + (r - g) / d;
        else if (g == mx)
            hue = 2 + (b - r) / d;
        else
            hue = 6 + (g - b) / d;
        hue *= 60;
        if (hue > 360)
            hue -= 360;
    }
    // Scaled by multiplying first, so that exact values such as grey 128 stay exact.
    return MakeHls(Truncate(hue * 255 / 360), Truncate((mx + mn) * 255.0 / 510.0), Truncate(saturation * 255));
}

ColourRef HlsToRgb(HlsColour hls)
{
    const double s = SaturationOf(hls) / 255.0;
    const double l = LightnessOf(hls) / 255.0;
    // Zero saturation returns the lightness byte as grey, so grey 128 converts to L 128 and back
    // to 128 unchanged.
    if (SaturationOf(hls) == 0) {
        const uint8_t grey = LightnessOf(hls);
        return Rgb(grey, grey, grey);
    }
    const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    // The hue byte becomes degrees. Red samples 120 degrees ahead and blue 120 degrees behind,
    // each wrapped once by HueValue.
    const double hue = HueOf(hls) * 360.0 / 255.0;
    return Rgb(Truncate(HueValue(m1, m2, hue + 120) * 255), Truncate(HueValue(m1, m2, hue) * 255),
               Truncate(HueValue(m1, m2, hue - 120) * 255));
}

HlsColour LightenHls(HlsColour hls, int percent)
{
    const int l = LightnessOf(hls);
    // Moves lightness toward 255 by percent of the remaining distance, using truncating integers:
    // L 100 at 50 percent gives 100 + 155*50/100 = 177. A negative percent darkens, and the clamp
    // keeps the result in 0-255.
    const int lighter = std::clamp(l + (255 - l) * percent / 100, 0, 255);
    return MakeHls(HueOf(hls), static_cast<uint8_t>(lighter), SaturationOf(hls));
}

HlsColour ScaleLightnessHls(HlsColour hls, double factor)
{
    return MakeHls(HueOf(hls), Truncate(LightnessOf(hls) * factor), SaturationOf(hls));
}

HlsColour ScaleSaturationHls(HlsColour hls, double factor)
{
    return MakeHls(HueOf(hls), LightnessOf(hls), Truncate(SaturationOf(hls) * factor));
}

ColourRef Lighten(ColourRef rgb, int percent)
{
    return HlsToRgb(LightenHls(RgbToHls(rgb), percent));
}

ColourRef ScaleLightness(ColourRef rgb, double factor)
{
    return HlsToRgb(ScaleLightnessHls(RgbToHls(rgb), factor));
}

ColourRef DesaturateAndLighten(ColourRef rgb, double saturationFactor, int percent)
{
    // Saturation is scaled before lightening, both in HLS, with a single conversion back to RGB.
    return HlsToRgb(LightenHls(ScaleSaturationHls(RgbToHls(rgb), saturationFactor), percent));
}

} // namespace telvara
