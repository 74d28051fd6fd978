// The display-free helpers of the accessible description of drawn parts.
#include "platform/access/AccessiblePart.h"

namespace telvara {

// A separator is never actionable, even when its flags are set. Any other part needs to be both
// sensitive and visible.
bool Actionable(const AccessiblePart& part)
{
    return part.role != AccessibleRole::Separator && part.sensitive && part.visible;
}

std::string SpokenMenuText(const std::string& text)
{
    std::string spoken;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Everything from the first tab on is dropped, so "&Open\tCtrl+O" is read as "Open".
        if (c == '\t')
            break;
        // A lone '&' is dropped, a trailing one included. "&&" adds one '&' and skips its second
        // character.
        if (c == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                spoken += '&';
                ++i;
            }
            continue;
        }
        spoken += c;
    }
    return spoken;
}

} // namespace telvara
