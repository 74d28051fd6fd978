// Whether the machine's network has come back: a platform service with one backend (gio/).
#pragma once

#include <functional>
#include <memory>

namespace telvara {

// Holds a watch on the machine's network; dropping it ends the watch (no call after that).
class NetworkWatch {
public:
    virtual ~NetworkWatch() = default;
};

// Calls onNetworkUsable on the main loop whenever the network changes and is usable afterwards
// (a link came up, a route or a connection changed, the internet is reachable again); a change
// may be reported more than once. Never blocks the main loop: where finding the
// desktop's network service takes a bus round trip, that happens off the main loop. Where the
// machine offers no way to tell, the watch simply never calls.
std::unique_ptr<NetworkWatch> WatchNetwork(std::function<void()> onNetworkUsable);

} // namespace telvara
