// Menus as data: items with command ids, texts with "&" mnemonics and "\t" accelerators, and flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace telvara {

enum MenuItemFlag : unsigned {
    kMenuSeparator = 1u << 0,
    kMenuDefault = 1u << 1, // drawn and measured in bold
    kMenuChecked = 1u << 2,
    kMenuRadio = 1u << 3,    // a checked radio item shows a dot instead of a check mark
    kMenuDisabled = 1u << 4, // greyed and not chosen
    kMenuPopup = 1u << 5,    // opens the item's sub-menu
};

struct Menu;

struct MenuItem {
    int id = 0;
    std::string text; // "E&xit\tAlt+X"
    unsigned flags = 0;
    std::shared_ptr<Menu> submenu;
    // Measurements packed by PrepareMenu: bits 0-7 height, 8-15 accelerator width, 16-31 text width.
    uint32_t itemData = 0;

    bool Is(MenuItemFlag flag) const { return (flags & flag) != 0; }
};

struct Menu {
    std::vector<MenuItem> items;
};

inline MenuItem MenuCommand(int id, std::string text, unsigned flags = 0)
{
    return MenuItem{id, std::move(text), flags, nullptr, 0};
}

inline MenuItem MenuSeparatorItem()
{
    return MenuItem{0, {}, kMenuSeparator, nullptr, 0};
}

} // namespace telvara
