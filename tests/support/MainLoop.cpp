// Running the GLib main loop in a test.
#include "tests/support/MainLoop.h"

namespace telvara::testing {

// Polls done, running one non-blocking pass of the default GLib context and sleeping 1 ms while
// unfinished; the final done() call lets a condition met at the deadline still count.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        if (!done())
            g_usleep(1000);
    }
    return done();
}

void RunFor(std::chrono::milliseconds duration)
{
    // The condition is never met, so events are processed for the full duration.
    RunUntil([] { return false; }, duration);
}

// After seconds, g_error ends the whole test program.
Watchdog::Watchdog(unsigned seconds)
{
    m_source = g_timeout_add_seconds(
        seconds,
        [](gpointer) -> gboolean {
            g_error("watchdog: the test did not finish in time");
            return G_SOURCE_REMOVE;
        },
        nullptr);
}

Watchdog::~Watchdog()
{
    // Removing the source keeps a finished test from being ended later.
    g_source_remove(m_source);
}

} // namespace telvara::testing
