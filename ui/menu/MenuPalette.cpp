// Deriving the menu colours from the system colours.
#include "ui/menu/MenuPalette.h"

#include "ui/menu/MenuColours.h"

namespace telvara {

// Every entry is computed from only the face and highlight colours; the other system colours pass
// through in p.system. Some pairs share a recipe: column and gapLine, item and innerFrame,
// selection and checkNormal, disabledSelection and checkDisabled, disabledText and separator. Each
// pair stays equal unless one of its two lines changes.
MenuPalette MakeMenuPalette(const SystemColours& system)
{
    MenuPalette p;
    p.system = system;
    p.column = Lighten(system.face, 20);
    p.item = Lighten(system.face, 75);
    p.selection = DesaturateAndLighten(system.highlight, 0.43, 70);
    p.disabledSelection = Lighten(system.face, 73);
    p.disabledText = ScaleLightness(system.face, 0.82);
    p.separator = ScaleLightness(system.face, 0.82);
    p.checkSelected = DesaturateAndLighten(system.highlight, 0.5, 50);
    p.checkNormal = DesaturateAndLighten(system.highlight, 0.43, 70);
    p.checkDisabled = Lighten(system.face, 73);
    p.imageShadow = DesaturateAndLighten(system.highlight, 0.34, 50);
    p.disabledImage = ScaleLightness(system.face, 0.73);
    p.innerFrame = Lighten(system.face, 75);
    p.gapLine = Lighten(system.face, 20);
    return p;
}

} // namespace telvara
