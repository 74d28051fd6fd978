// Helpers for display tests: GTK start-up and running the main loop under a watchdog.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>

namespace telvara::testing {

// Initialises GTK once for the test program; false when there is no display.
inline bool EnsureGtk()
{
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// Runs the default main context until done() holds or timeout passes; returns done().
inline bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        if (!done()) {
            g_usleep(1000);
        }
    }
    return done();
}

// Runs the default main context for duration.
inline void RunFor(std::chrono::milliseconds duration)
{
    RunUntil([] { return false; }, duration);
}

// Aborts a test program whose main loop hangs (a nested loop never ending, for example).
class Watchdog {
public:
    explicit Watchdog(unsigned seconds)
    {
        m_source = g_timeout_add_seconds(
            seconds,
            [](gpointer) -> gboolean {
                g_error("watchdog: the test did not finish in time");
                return G_SOURCE_REMOVE;
            },
            nullptr);
    }
    ~Watchdog() { g_source_remove(m_source); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    guint m_source;
};

} // namespace telvara::testing

#define TELVARA_REQUIRE_DISPLAY()                                                                                      \
    do {                                                                                                               \
        if (!::telvara::testing::EnsureGtk()) {                                                                        \
            GTEST_SKIP() << "no X display";                                                                            \
        }                                                                                                              \
    } while (0)
