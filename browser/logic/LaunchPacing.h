// How often pages may open the user's browser: once per user action, else once per two seconds.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace telvara {

// A page (or a frame in it) could otherwise keep starting the user's browser. A launch a person
// asked for (a click or key press in the page) goes at once, unless one went within
// kSameActionGap, which counts as the same action; any other goes only when kLaunchGap has
// passed since the last launch.
class LaunchPacing {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kLaunchGap{2000};
    static constexpr std::chrono::milliseconds kSameActionGap{500};

    explicit LaunchPacing(Clock clock = [] { return std::chrono::steady_clock::now(); }) : m_clock(std::move(clock)) {}

    // Whether a launch may go now; when it may, it counts as made.
    bool Allow(bool userAction);

private:
    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_last;
};

} // namespace telvara
