// The program's name and class on the desktop, set before its first window is made.
#pragma once

#include <string_view>

namespace telvara {

// Gives every window of the program appId as its WM_CLASS (instance and class) and, on
// Wayland, as its app id, and appId's themed icon as the default window icon. Call it after
// the toolkit is initialised and before the first window is realised.
void SetProgramClass(std::string_view appId);

} // namespace telvara
