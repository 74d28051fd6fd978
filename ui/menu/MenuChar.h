// Choosing a menu item by its mnemonic letter.
#pragma once

#include <cstdint>

#include "ui/menu/Menu.h"

namespace telvara {

// Flags of the mnemonic request.
inline constexpr unsigned kMenuCharPopup = 0x0010;
inline constexpr unsigned kMenuCharSystemMenu = 0x2000;
// The action code asking the menu to run the found item.
inline constexpr uint32_t kMenuCharExecute = 2;

// For flags 0, or a pop-up that is not the system menu: the first item whose text (before the
// tab, compared in upper case) has "&" directly before the character, where an "&" preceded by
// another "&" does not count, gives position | kMenuCharExecute << 16. Otherwise 0.
uint32_t MenuChar(uint32_t character, unsigned flags, const Menu& menu);

} // namespace telvara
