// The colours menus are drawn in, derived from a handful of system colours.
#pragma once

#include "ui/window/BlitRecord.h"

namespace telvara {

// The system colours menus start from. The defaults are a neutral light desktop.
struct SystemColours {
    ColourRef face = Rgb(240, 240, 240);         // button face
    ColourRef highlight = Rgb(0, 120, 215);      // selection highlight
    ColourRef menuText = Rgb(0, 0, 0);           // menu text
    ColourRef darkShadow = Rgb(105, 105, 105);   // 3-D dark shadow: the menu's outer frame
    ColourRef buttonShadow = Rgb(160, 160, 160); // text of inactive items
};

struct MenuPalette {
    SystemColours system;
    ColourRef column;            // face lightened by 20 %
    ColourRef item;              // face lightened by 75 %
    ColourRef selection;         // highlight, saturation x 0.43, lightened by 70 %
    ColourRef disabledSelection; // face lightened by 73 %
    ColourRef disabledText;      // face, lightness x 0.82
    ColourRef separator;         // face, lightness x 0.82
    ColourRef checkSelected;     // highlight, saturation x 0.5, lightened by 50 %
    ColourRef checkNormal;       // highlight, saturation x 0.43, lightened by 70 %
    ColourRef checkDisabled;     // face lightened by 73 %
    ColourRef imageShadow;       // highlight, saturation x 0.34, lightened by 50 %
    ColourRef disabledImage;     // face, lightness x 0.73
    ColourRef innerFrame;        // face lightened by 75 %
    ColourRef gapLine;           // face lightened by 20 %
};

MenuPalette MakeMenuPalette(const SystemColours& system = {});

} // namespace telvara
