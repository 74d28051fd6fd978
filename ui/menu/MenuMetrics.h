// Menu preparation and item measuring: heights from the font, widths packed into the item data.
#pragma once

#include <cstdint>
#include <string>

#include "ui/menu/Menu.h"
#include "geometry/Rect.h"

namespace telvara {

// Measures text in the menu font; bold for the default item.
class MenuTextMeasurer {
public:
    virtual ~MenuTextMeasurer() = default;
    virtual int TextWidth(const std::string& text, bool bold) const = 0;
    // The font's full height (ascent plus descent) in pixels.
    virtual int FontHeight() const = 0;
};

// tmHeight + 6, at least 20.
int MenuItemHeight(int fontHeight);
int MenuSeparatorHeight(int fontHeight);

struct MenuItemText {
    std::string label;       // the part before the first tab, its first "&" removed
    std::string accelerator; // the part after the first tab
};
MenuItemText SplitMenuItemText(const std::string& text);

// Packs every item's measurements into its item data: separators get the separator height;
// other items the largest text width << 16 | (largest accelerator width & 0xFF) << 8 | height.
// A menu bar packs each item's own text width in bits 16-31 only.
void PrepareMenu(Menu& menu, const MenuTextMeasurer& measurer, bool menuBar = false);

// The item's size from its item data: height = bits 0-7; width = bits 16-31 + 4 for a
// menu-bar item (height 0), else bits 16-31 + bits 8-15 + 42.
Size MeasureMenuItem(uint32_t itemData);

} // namespace telvara
