// The user's own proxy choice: proxy.ini in the user's configuration folder, whichever
// installation runs (a proxy belongs to the user's network, not to an installation).
#pragma once

#include "config/ProxySetting.h"

#include <optional>
#include <string>

namespace telvara {

// $XDG_CONFIG_HOME/telvara/proxy.ini (by default ~/.config/telvara/proxy.ini); empty when no
// configuration folder is known.
std::string UserProxyFile();

// What the file holds, as the client uses it.
struct ProxyFileContent {
    ProxyChoice choice;
    // Set when the file holds a proxy entry that cannot be used (an unknown mode, a bad URL or a
    // bad bypass list): the choice is then System, and this says why, in one line.
    std::optional<std::string> damage;
};

// Reads the choice; a missing file is System with no damage.
ProxyFileContent LoadProxyChoice(const std::string& path);

// Writes the choice in one atomic replacement, readable by the owner only (a proxy URL may hold
// credentials); the user names remembered for proxies stay. False when it could not be written.
bool SaveProxyChoice(const std::string& path, const ProxyChoice& choice);

// The user name last remembered for the proxy at host:port, and remembering one (its password
// goes to the keyring, never here).
std::optional<std::string> RememberedProxyUser(const std::string& path, const std::string& host, int port);
bool SaveRememberedProxyUser(const std::string& path, const std::string& host, int port, const std::string& user);

} // namespace telvara
