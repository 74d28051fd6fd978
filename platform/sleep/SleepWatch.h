// When the machine wakes from sleep: a platform service with one backend (logind/).
#pragma once

#include <functional>
#include <memory>

namespace telvara {

// Holds a watch on the machine's sleep; dropping it ends the watch (no call after that).
class SleepWatch {
public:
    virtual ~SleepWatch() = default;
};

// Calls onWake on the main loop each time the machine reports it has woken from sleep. Every bus
// call is asynchronous. Where the machine reports no sleep (no system bus, no login manager), the
// watch never calls.
std::unique_ptr<SleepWatch> WatchSleep(std::function<void()> onWake);

} // namespace telvara
