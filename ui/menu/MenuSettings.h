// The menu settings of the application profile: gradient column and gradient selection.
#pragma once

#include <string>

#include "ui/window/BlitRecord.h"

namespace telvara {

struct MenuSettings {
    bool showGradient = true;          // "MenuXP" "ShowGradient"
    bool showGradientSelection = true; // "MenuEx" "ShowGradientSel"
    int gradientStart = 15760674;      // "MenuXP" "GradientStart", COLORREF or -1
    int gradientEnd = 16708324;        // "MenuXP" "GradientEnd", COLORREF or -1
    int gradientWidth = 30;            // "MenuXP" "GradientWidth"

    // Reads the five values; missing keys keep their defaults.
    static MenuSettings Load(const std::string& profilePath);
    // The values of the application profile, read once on first use.
    static const MenuSettings& Current();

    // The colours, with -1 replaced by the given fallbacks.
    ColourRef StartColour(ColourRef fallback) const;
    ColourRef EndColour(ColourRef fallback) const;
};

// The application profile: $XDG_CONFIG_HOME/telvara/telvara.ini, or ~/.config/telvara/telvara.ini.
std::string ApplicationProfilePath();

} // namespace telvara
