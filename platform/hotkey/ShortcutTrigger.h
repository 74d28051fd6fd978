// How a hot key (MOD_* modifiers and a virtual key) is written for people and for desktop portals.
#pragma once

#include <optional>
#include <string>

#include "platform/framework/MessageIds.h"
#include "platform/framework/WinTypes.h"

namespace telvara {

// The trigger a GlobalShortcuts portal takes as preferred_trigger: the modifiers CTRL, ALT,
// SHIFT and LOGO, then the key's keysym name, joined by '+' ("ALT+d" for Alt+D). Nothing for a
// key no backend can bind (the letters, digits and F1 to F12 are supported).
std::optional<std::string> PortalTrigger(UINT modifiers, UINT virtualKey);

// The key as a user reads it in a log line: "Alt+D", "Ctrl+Shift+F5".
std::string HotKeyName(UINT modifiers, UINT virtualKey);

} // namespace telvara
