// Menu resources kept as data: the pop-up menus 14, 660 and 661 with their ids and texts.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/WinTypes.h"

namespace telvara {

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_SEPARATOR = 0x0800;

struct MenuItemData {
    UINT id = 0;
    std::string text;
    UINT flags = MF_STRING;
    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
};

// A menu resource's first pop-up: its title and items in order.
struct MenuResource {
    UINT id = 0;
    std::string popupTitle;
    std::vector<MenuItemData> items;
};

// The menu resource with id, none for an unknown id.
std::optional<MenuResource> LoadMenuResource(UINT id);

// The command id of the item at position (separators count as positions); none when the
// position is past the end or holds a separator.
std::optional<UINT> MenuItemIdAt(const MenuResource& menu, std::size_t position);

} // namespace telvara
