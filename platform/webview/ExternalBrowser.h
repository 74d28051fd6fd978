// Opens an address in the user's default browser, outside the client.
#pragma once

#include <functional>
#include <string>

namespace telvara {

// Opens one address outside the client; returns whether the launch was started.
using ExternalLauncher = std::function<bool(const std::string& address)>;

// True for the addresses the client hands to another program: http and https only.
bool IsOpenableOutside(const std::string& address);

// The default launcher: the desktop's handler for the address (no shell is involved; the address
// is one argument). Refuses anything but http and https.
bool OpenInDefaultBrowser(const std::string& address);

} // namespace telvara
