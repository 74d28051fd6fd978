// Drawing one menu item in the flat style: icon column or gradient, selection box, texts and marks.
#pragma once

#include <cairo.h>

#include "ui/menu/Menu.h"
#include "ui/menu/MenuPalette.h"
#include "ui/menu/MenuSettings.h"
#include "geometry/Rect.h"

namespace telvara {

class MenuFont;

struct MenuItemState {
    bool selected = false;
    bool hot = false;      // a menu-bar item under the pointer
    bool inactive = false; // the menu's window is not active
    bool noAccel = false;  // the item asks for no mnemonic underlines
};

// Everything an item's look depends on besides the item itself.
struct MenuLook {
    const MenuPalette& palette;
    const MenuSettings& settings;
    const MenuFont& font;
    int bitsPerPixel = 32;    // gradients need more than 8
    bool keyboardCues = true; // show mnemonic underlines even when an item asks for none
};

// Left edge of item texts and separators, and the gap after accelerator texts.
inline constexpr int kMenuTextIndent = 30;
inline constexpr int kMenuAcceleratorGap = 12;
// Width of the plain icon column used without a gradient.
inline constexpr int kMenuPlainColumnWidth = 22;

// Draws the item into rect. An item whose data has a zero height is a menu-bar item.
void DrawMenuItem(cairo_t* cr, const MenuItem& item, const Rect& rect, const MenuItemState& state,
                  const MenuLook& look);

} // namespace telvara
