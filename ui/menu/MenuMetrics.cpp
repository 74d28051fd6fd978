// Preparing menus for drawing: item heights, text and accelerator widths.
#include "ui/menu/MenuMetrics.h"

#include <algorithm>

namespace telvara {

// Adds 2 to the font height, raises the result to at least 16, then adds 4; a 12-pixel font gives
// max(14, 16) + 4 = 20, and an 18-pixel font gives 20 + 4 = 24.
int MenuItemHeight(int fontHeight)
{
    return std::max(fontHeight + 2, 16) + 4;
}

// Half the font height, rounded down, plus 2; a 13-pixel font gives 6 + 2 = 8.
int MenuSeparatorHeight(int fontHeight)
{
    return fontHeight / 2 + 2;
}

// "&Open\tCtrl+O" gives label "Open" and accelerator "Ctrl+O". Without a tab, substr(0, npos)
// keeps the whole text and the accelerator stays empty. Only the first '&' is removed, so "A&&B"
// becomes "A&B".
MenuItemText SplitMenuItemText(const std::string& text)
{
    MenuItemText parts;
    const size_t tab = text.find('\t');
    parts.label = text.substr(0, tab);
    if (tab != std::string::npos)
        parts.accelerator = text.substr(tab + 1);
    const size_t amp = parts.label.find('&');
    if (amp != std::string::npos)
        parts.label.erase(amp, 1);
    return parts;
}

// Works in two passes because every ordinary item stores the widest label and widest accelerator
// of the whole menu, which are known only after the first loop. In a menu bar, separators keep
// their item data untouched.
void PrepareMenu(Menu& menu, const MenuTextMeasurer& measurer, bool menuBar)
{
    const int fontHeight = measurer.FontHeight();
    const int itemHeight = MenuItemHeight(fontHeight);
    const int separatorHeight = MenuSeparatorHeight(fontHeight);
    int textWidth = 0;
    int acceleratorWidth = 0;
    for (MenuItem& item : menu.items) {
        if (item.Is(kMenuSeparator))
            continue;
        const MenuItemText parts = SplitMenuItemText(item.text);
        const bool bold = item.Is(kMenuDefault);
        // Clamping to 0..0xFFFF lets the width be shifted into bits 16-31 without spilling.
        const int width = std::clamp(measurer.TextWidth(parts.label, bold), 0, 0xFFFF);
        if (menuBar) {
            // Bits 0-15 stay zero, so MeasureMenuItem sees height 0 and takes the menu-bar branch.
            item.itemData = static_cast<uint32_t>(std::min(width, 1000)) << 16;
            continue;
        }
        textWidth = std::max(textWidth, width);
        acceleratorWidth = std::max(acceleratorWidth, measurer.TextWidth(parts.accelerator, bold));
    }
    if (menuBar)
        return;
    for (MenuItem& item : menu.items) {
        if (item.Is(kMenuSeparator)) {
            // A separator carries only its height, so its measured width is 0 + 0 + 42.
            item.itemData = static_cast<uint32_t>(separatorHeight & 0xFF);
            continue;
        }
        // The accelerator width keeps its low 8 bits only, as the packed field has no more.
        item.itemData = static_cast<uint32_t>(textWidth) << 16 | static_cast<uint32_t>(acceleratorWidth & 0xFF) << 8 |
                        static_cast<uint32_t>(itemHeight & 0xFF);
    }
}

// With text width 100, accelerator width 40 and height 20, the size is {100 + 40 + 42, 20} = {182,
// 20}. A menu-bar item with text width 60 gives {64, 0}.
Size MeasureMenuItem(uint32_t itemData)
{
    const int height = static_cast<int>(itemData & 0xFF);
    const int text = static_cast<int>(itemData >> 16);
    if (height == 0)
        return {text + 4, 0};
    return {text + static_cast<int>((itemData >> 8) & 0xFF) + 42, height};
}

} // namespace telvara
