// Running the GLib main loop in a test: until a condition holds, for a while, under a watchdog.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace telvara::testing {

// How long a wait lasts by default: generous, since a busy machine is slow, and a wait ends as
// soon as its condition holds.
inline constexpr std::chrono::milliseconds kDefaultWait = std::chrono::seconds(20);

// Runs the default main context until done() holds or the time is up; returns done().
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kDefaultWait);

// Runs the default main context for that long (to see that something does not happen).
void RunFor(std::chrono::milliseconds duration);

// Ends the test program when its main loop hangs (a nested loop that never ends, for example):
// a time-out of RunUntil cannot fire while a handler it dispatched never returns.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    guint m_source;
};

} // namespace telvara::testing
