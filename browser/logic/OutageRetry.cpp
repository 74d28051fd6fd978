// The retry schedule of a failed page.
#include "browser/logic/OutageRetry.h"

#include <algorithm>

namespace telvara {

bool FailureCanPass(FailureCause cause, int httpStatus)
{
    // A gateway status of 502, 503 or 504 can pass whatever the cause.
    if (httpStatus == 502 || httpStatus == 503 || httpStatus == 504)
        return true;
    switch (cause) {
    case FailureCause::Unreachable:
    case FailureCause::NameResolution:
    case FailureCause::TimedOut:
    case FailureCause::ConnectionReset:
    // Network causes pass only when no HTTP status came back (0). For example, TimedOut with
    // status 500 gives false.
    case FailureCause::ProxyUnreachable: return httpStatus == 0;
    case FailureCause::Other: return false;
    }
    // Reached only for a cause outside the enumerators.
    return false;
}

bool IsErrorPageAddress(const std::string& address)
{
    if (address.find("res://") != std::string::npos)
        return true;
    if (!address.starts_with("file://"))
        return false;
    return address.find("/404Error.html") != std::string::npos ||
           address.find("/404SmallError.html") != std::string::npos;
}

bool OutageRetry::OnFailure(const std::string& address, FailureCause cause, int httpStatus, TimePoint now)
{
    // A failure that cannot pass ends any retry in progress.
    if (!FailureCanPass(cause, httpStatus)) {
        m_state = State::Idle;
        return false;
    }
    // The same page failing again while it was retried is the same outage.
    const bool sameOutage = m_state != State::Idle && address == m_target;
    // A new outage restarts the early probe period and forgets earlier outside triggers.
    if (!sameOutage) {
        m_outageStart = now;
        m_target = address;
        m_lastTrigger.reset();
    }
    // Start and end are both set to now, so the first probe is due at max(now + 4 s, now + 1 s),
    // which is now + 4 s during the early outage.
    m_lastProbeStart = now;
    m_lastProbeEnd = now;
    m_state = State::Waiting;
    return true;
}

void OutageRetry::OnNavigation(const std::string& address, TimePoint now)
{
    // The host's own error pages follow each failure and must not end the retry.
    if (m_state == State::Idle || IsErrorPageAddress(address))
        return;
    if (address == m_target) {
        // Loading the page again (the client's retry, or the user's reload link): no probe is
        // needed while it loads; its failure continues the outage.
        if (m_state != State::Reloading)
            m_reloadStart = now;
        m_state = State::Reloading;
        return;
    }
    m_state = State::Idle;
}

std::chrono::milliseconds OutageRetry::PeriodAt(TimePoint now) const
{
    // The period depends on time since the outage began: at 9 min it is 4 s, at 11 min it is 30 s.
    return now - m_outageStart < kEarlyOutage ? kEarlyProbePeriod : kLateProbePeriod;
}

std::optional<OutageRetry::TimePoint> OutageRetry::NextProbeAt() const
{
    if (m_state != State::Waiting)
        return std::nullopt;
    // The period is measured from the last probe's start, and the gap from its end. A probe
    // started at t that fails at t + 3.5 s makes the next one due at max(t + 4 s, t + 4.5 s) = t +
    // 4.5 s.
    const TimePoint byPeriod = m_lastProbeStart + PeriodAt(m_lastProbeStart);
    return std::max(byPeriod, m_lastProbeEnd + kProbeGap);
}

bool OutageRetry::StartProbe(TimePoint now)
{
    const std::optional<TimePoint> due = NextProbeAt();
    // Outside Waiting, NextProbeAt is empty, so a probe cannot start while another is pending or
    // while the page reloads.
    if (!due || now < *due)
        return false;
    m_state = State::Probing;
    m_lastProbeStart = now;
    return true;
}

bool OutageRetry::OnProbeAnswer(bool answered, TimePoint now)
{
    // Answers that arrive after the state has moved on (navigation, Stop, page working) are
    // ignored.
    if (m_state != State::Probing)
        return false;
    m_lastProbeEnd = now;
    if (answered) {
        // The caller loads the page again when this returns true. The overdue clock starts now.
        m_state = State::Reloading;
        m_reloadStart = now;
        return true;
    }
    // An unanswered probe returns to Waiting, and the next one is scheduled from this probe's
    // start and end.
    m_state = State::Waiting;
    return false;
}

std::optional<OutageRetry::TimePoint> OutageRetry::ReloadOverdueAt() const
{
    if (m_state != State::Reloading)
        return std::nullopt;
    return m_reloadStart + kReloadLimit;
}

bool OutageRetry::OnReloadOverdue(TimePoint now)
{
    const std::optional<TimePoint> overdue = ReloadOverdueAt();
    if (!overdue || now < *overdue)
        return false;
    m_state = State::Waiting;
    // Backdating both times makes NextProbeAt yield exactly now: the period part is at most now,
    // and the gap part equals now.
    m_lastProbeStart = now - PeriodAt(now);
    m_lastProbeEnd = now - kProbeGap;
    return true;
}

bool OutageRetry::OnTrigger(TimePoint now)
{
    // The last trigger is recorded even when it is ignored. Triggers at 0 s, 2 s and 4 s therefore
    // count once, because each gap stays under 3 s.
    const bool quiet = !m_lastTrigger || now - *m_lastTrigger >= kTriggerQuiet;
    m_lastTrigger = now;
    if (!quiet || m_state != State::Waiting)
        return false;
    // A trigger starts a probe at once, ignoring the schedule, but only while the state is
    // Waiting.
    m_state = State::Probing;
    m_lastProbeStart = now;
    return true;
}

} // namespace telvara
