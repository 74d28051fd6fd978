// The desktop's own proxy setting, where the desktop keeps one the client can read.
#pragma once

#include "diag/Secret.h"

#include <optional>
#include <string>
#include <vector>

namespace telvara {

// A desktop's proxy setting as its settings store holds it.
struct DesktopProxySetting {
    enum class Mode {
        None,   // no proxy
        Manual, // the proxies below
        Auto,   // a configuration script: only the engine's resolver follows it
    };
    Mode mode = Mode::None;
    std::string httpHost; // empty: none
    int httpPort = 0;
    std::string httpUser; // empty: the proxy asks, if it asks at all
    Secret httpPassword;
    bool sameForAll = false; // the HTTP proxy serves every scheme
    std::string httpsHost;
    int httpsPort = 0;
    std::string socksHost;
    int socksPort = 0;
    std::vector<std::string> ignoreHosts;
};

// The setting the engine's resolver follows in this session: GNOME's proxy settings under a
// GNOME desktop (XDG_CURRENT_DESKTOP), none elsewhere or where the settings are not installed.
// Reads the settings store without waiting on another process.
std::optional<DesktopProxySetting> ReadDesktopProxySetting();

} // namespace telvara
