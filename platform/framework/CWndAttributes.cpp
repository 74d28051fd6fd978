// CWnd attributes: named window properties, the window text and the style bits.
#include "platform/framework/CWnd.h"

namespace telvara {

// Properties are stored only while the window has a widget; setting an existing name overwrites
// its value.
bool CWnd::SetProp(const std::string& name, std::intptr_t value)
{
    if (m_widget == nullptr) {
        return false;
    }
    m_props[name] = value;
    return true;
}

std::intptr_t CWnd::GetProp(const std::string& name) const
{
    auto found = m_props.find(name);
    // A name never set answers 0, the same as a name set to 0.
    return found == m_props.end() ? 0 : found->second;
}

std::intptr_t CWnd::RemoveProp(const std::string& name)
{
    auto found = m_props.find(name);
    if (found == m_props.end()) {
        return 0;
    }
    std::intptr_t value = found->second;
    m_props.erase(found);
    return value;
}

void CWnd::ModifyStyle(std::uint32_t remove, std::uint32_t add)
{
    // Removal happens before addition, so a bit in both masks ends up set.
    m_style = (m_style & ~remove) | add;
    if (m_topLevel && m_widget != nullptr) {
        // Decorations appear only when every WS_CAPTION bit is set.
        gtk_window_set_decorated(GTK_WINDOW(m_widget), (m_style & WS_CAPTION) == WS_CAPTION);
    }
}

} // namespace telvara
