// Reading the menu settings from the application profile.
#include "ui/menu/MenuSettings.h"

#include <cstdlib>

#include "platform/files/Profile.h"

namespace telvara {

MenuSettings MenuSettings::Load(const std::string& path)
{
    MenuSettings s;
    // Any nonzero value switches a gradient on. The selection switch is read from section
    // "MenuEx", unlike the other four keys, which are read from "MenuXP".
    s.showGradient = profile::GetInt(path, "MenuXP", "ShowGradient", 1) != 0;
    s.showGradientSelection = profile::GetInt(path, "MenuEx", "ShowGradientSel", 1) != 0;
    // Passing the current field as the default keeps the struct's initial value when the key is
    // missing.
    s.gradientStart = profile::GetInt(path, "MenuXP", "GradientStart", s.gradientStart);
    s.gradientEnd = profile::GetInt(path, "MenuXP", "GradientEnd", s.gradientEnd);
    s.gradientWidth = profile::GetInt(path, "MenuXP", "GradientWidth", s.gradientWidth);
    return s;
}

// The function-local static is initialised once, and thread-safely, on first use. Changes made to
// the profile later are not seen.
const MenuSettings& MenuSettings::Current()
{
    static const MenuSettings settings = Load(ApplicationProfilePath());
    return settings;
}

ColourRef MenuSettings::StartColour(ColourRef fallback) const
{
    // Only -1 selects the fallback. Any other value keeps its low 24 bits, so 0x01FF0000 becomes
    // 0xFF0000.
    return gradientStart == -1 ? fallback : static_cast<ColourRef>(gradientStart) & 0xFFFFFF;
}

ColourRef MenuSettings::EndColour(ColourRef fallback) const
{
    return gradientEnd == -1 ? fallback : static_cast<ColourRef>(gradientEnd) & 0xFFFFFF;
}

std::string ApplicationProfilePath()
{
    // XDG_CONFIG_HOME is used only when it is an absolute path. If HOME is unset or empty, the
    // folder becomes "./.config", relative to the working directory.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    if (config && *config == '/') {
        folder = config;
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home && *home ? home : ".") + "/.config";
    }
    return folder + "/telvara/telvara.ini";
}

} // namespace telvara
