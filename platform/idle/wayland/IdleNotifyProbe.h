// Whether a Wayland compositor offers idle notifications (ext_idle_notifier_v1), for diagnostics.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace telvara {

// Connects to the compositor of that socket name (WAYLAND_DISPLAY when empty) and reads the
// globals it lists, waiting at most limit: whether ext_idle_notifier_v1 is among them, or none
// when there is no compositor or it did not answer in time. It waits, so it is for command-line
// tools, never for the client's main loop.
std::optional<bool> CompositorOffersIdleNotify(const std::string& socketName, std::chrono::milliseconds limit);

} // namespace telvara
