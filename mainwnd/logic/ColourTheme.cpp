// The colour themes the main window's "更换风格" command steps through.
#include "mainwnd/logic/ColourTheme.h"

#include <array>

namespace telvara {

std::string ColourThemeCycle::Next()
{
    static constexpr std::array<const char*, 4> kThemes{"red\\", "green\\", "blue\\", "black\\"};
    if (m_counter < 0 || m_counter > 3)
        m_counter = 0;
    return kThemes[static_cast<size_t>(m_counter++)];
}

} // namespace telvara
