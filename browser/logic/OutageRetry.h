// The retry of a page whose load failed for a reason that can pass: when to probe its service,
// when to load it again, and when to give up. Display-free: time is given by the caller.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/webview/BrowserEvents.h"

namespace telvara {

using RetryClock = std::chrono::steady_clock;

// The probe periods: about every 5 s during the first ten minutes of an outage (4 s, so a page
// whose service answers again is back within 5 s, its load and paint included), every 30 s after.
inline constexpr std::chrono::milliseconds kEarlyProbePeriod{4000};
inline constexpr std::chrono::milliseconds kLateProbePeriod{30000};
inline constexpr std::chrono::minutes kEarlyOutage{10};
// A page loaded again that neither fails nor completes within this time (its load was dropped
// without a word) is waited for again as before the probe.
inline constexpr std::chrono::seconds kReloadLimit{60};
// A probe that ended is never followed by the next one sooner than this, whatever its period.
inline constexpr std::chrono::milliseconds kProbeGap{1000};
// Checks asked for from outside (the network came back, the machine woke) closer together than
// this are one: a storm of signals makes one check.
inline constexpr std::chrono::milliseconds kTriggerQuiet{3000};

// True when a failure can pass by itself: the server, its name or the proxy could not be reached,
// the connection timed out or was reset, or a gateway answered 502, 503 or 504.
bool FailureCanPass(FailureCause cause, int httpStatus);

// True for the addresses a page host shows in place of a failed page: the browser's error
// addresses ("res://") and the client's local error pages.
bool IsErrorPageAddress(const std::string& address);

// One page host's retry. The host tells it what happens to its page; it tells the host when to
// probe the page's service and when to load the page again. At most one probe is pending.
class OutageRetry {
public:
    using TimePoint = RetryClock::time_point;

    enum class State {
        Idle,      // the page works, or failed for good, or went elsewhere: nothing to do
        Waiting,   // the error page shows; a probe is due at NextProbeAt()
        Probing,   // a probe is pending
        Reloading, // the probe answered; the page is loading again
    };

    // The host's page failed to load from address (decoded). Starts or continues an outage when
    // the failure can pass (true), else ends any retry (false). A failure of the page being
    // loaded again continues the same outage.
    bool OnFailure(const std::string& address, FailureCause cause, int httpStatus, TimePoint now);
    // The host navigates to address (decoded). The host's own error pages and the page being
    // retried change nothing; anything else ends the retry (the user or the page went elsewhere).
    void OnNavigation(const std::string& address, TimePoint now);
    // A document that is not an error page has completed: the page works.
    void OnPageWorking() { m_state = State::Idle; }
    // The window closed, or the host went.
    void Stop() { m_state = State::Idle; }

    // When the next scheduled probe is due, while one is awaited.
    std::optional<TimePoint> NextProbeAt() const;
    // While the page loads again: when that load counts as dropped (see OnReloadOverdue).
    std::optional<TimePoint> ReloadOverdueAt() const;
    // The load of the page has not ended by ReloadOverdueAt(): the page waits for its service
    // again, its next probe due at once. False when no load was overdue.
    bool OnReloadOverdue(TimePoint now);
    // Starts the scheduled probe when it is due; false when none may start now.
    bool StartProbe(TimePoint now);
    // The pending probe has answered (true) or not. True when the page is to be loaded again now.
    bool OnProbeAnswer(bool answered, TimePoint now);
    // A check asked from outside (the network came back, the machine woke): true when a probe is
    // to start now. Checks closer together than kTriggerQuiet count once.
    bool OnTrigger(TimePoint now);

    State Current() const { return m_state; }
    bool Active() const { return m_state != State::Idle; }
    // The address being retried (decoded), while active.
    const std::string& Target() const { return m_target; }

private:
    std::chrono::milliseconds PeriodAt(TimePoint now) const;

    State m_state = State::Idle;
    std::string m_target;
    TimePoint m_outageStart{};
    TimePoint m_lastProbeStart{};
    TimePoint m_lastProbeEnd{};
    TimePoint m_reloadStart{};
    std::optional<TimePoint> m_lastTrigger;
};

} // namespace telvara
