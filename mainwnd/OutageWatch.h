// What the main window does when the network comes back or the machine wakes: the pages that wait
// for their service are checked at once, and a wake restarts the idle measurement.
#pragma once

#include <memory>

#include "platform/network/NetworkWatch.h"
#include "platform/sleep/SleepWatch.h"

namespace telvara {

class OutageWatch {
public:
    // Starts watching; the watches call only while this object lives.
    OutageWatch();
    OutageWatch(const OutageWatch&) = delete;
    OutageWatch& operator=(const OutageWatch&) = delete;

private:
    std::unique_ptr<NetworkWatch> m_network;
    std::unique_ptr<SleepWatch> m_sleep;
};

} // namespace telvara
