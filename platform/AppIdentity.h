// The id the desktop knows the client by: its desktop entry, icon, window class and app id.
#pragma once

#include <string_view>

namespace telvara {

// The desktop entry is kDesktopAppId + ".desktop", its icon is named kDesktopAppId in the icon
// theme, and the main window's WM_CLASS and Wayland app id are kDesktopAppId, so a dock groups
// the running client with its menu entry.
inline constexpr std::string_view kDesktopAppId = "com.telvara.Telvara";

} // namespace telvara
