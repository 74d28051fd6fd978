// Mnemonic matching of menu items.
#include "ui/menu/MenuChar.h"

#include <cctype>
#include <string>

namespace telvara {

namespace {

// Upper-cases ASCII letters; every other byte stays as it is, so UTF-8 texts are left intact.
char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool HasMnemonic(const std::string& text, char wanted)
{
    const std::string label = text.substr(0, text.find('\t'));
    // Searched from the end: "&&" is a literal ampersand, so the "&" of "&&x" does not count.
    for (size_t i = label.size(); i-- > 1;) {
        if (Upper(label[i]) == wanted && label[i - 1] == '&' && (i < 2 || label[i - 2] != '&'))
            return true;
    }
    return false;
}

} // namespace

uint32_t MenuChar(uint32_t character, unsigned flags, const Menu& menu)
{
    const bool popup = (flags & kMenuCharPopup) != 0 && (flags & kMenuCharSystemMenu) == 0;
    if (flags != 0 && !popup)
        return 0;
    if (character == 0 || character > 0x7F)
        return 0;
    const char wanted = Upper(static_cast<char>(character));
    for (size_t position = 0; position < menu.items.size(); ++position) {
        const MenuItem& item = menu.items[position];
        if (!item.Is(kMenuSeparator) && HasMnemonic(item.text, wanted))
            return static_cast<uint32_t>(position & 0xFFFF) | kMenuCharExecute << 16;
    }
    return 0;
}

} // namespace telvara
