// Probing a failed page's service on its schedule, and loading the page again.
#include "browser/PageRecovery.h"

#include <glib.h>

#include <algorithm>
#include <vector>

#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/webview/AddressText.h"

namespace telvara {

namespace {

// Every live recovery, so CheckFailedPagesNow can reach them all; each adds itself on construction
// and removes itself on destruction.
std::vector<PageRecovery*>& Recoveries()
{
    static std::vector<PageRecovery*> recoveries;
    return recoveries;
}

std::string Shown(const std::string& address)
{
    return AddressTraceText(address).Shown();
}

} // namespace

PageRecovery::PageRecovery(std::function<void(const std::string&)> reload) : m_reload(std::move(reload))
{
    Recoveries().push_back(this);
}

PageRecovery::~PageRecovery()
{
    // Leaves the list before its timer goes, so CheckFailedPagesNow never reaches a destroyed
    // recovery.
    std::erase(Recoveries(), this);
    CancelTimer();
}

void PageRecovery::CancelTimer()
{
    // Zero means no timer; the id is cleared either way, so a second call removes nothing.
    if (m_timer != 0)
        g_source_remove(m_timer);
    m_timer = 0;
}

void PageRecovery::Reset()
{
    CancelTimer();
    m_probe.reset();
}

void PageRecovery::OnFailure(const LoadFailure& failure)
{
    const bool wasActive = m_retry.Active();
    // When OutageRetry does not take the failure as one that can pass, probe and timer stop; the
    // trace line is written only if a retry was already running.
    if (!m_retry.OnFailure(failure.url, failure.cause, failure.statusCode, RetryClock::now())) {
        if (wasActive)
            Report(ReportLevel::Trace, "page retry: %s failed for good\n", Shown(failure.url).c_str());
        Reset();
        return;
    }
    Report(ReportLevel::Trace, "page retry: %s failed for a reason that can pass; probing its service\n",
           Shown(failure.url).c_str());
    // The engine's raw address, when there is one, is what gets probed and loaded again; otherwise
    // the failure's URL.
    m_rawTarget = failure.rawUrl.empty() ? failure.url : failure.rawUrl;
    m_probe.reset();
    Schedule();
}

void PageRecovery::OnNavigation(const std::string& address)
{
    if (!m_retry.Active())
        return;
    // Read before OnNavigation changes the state, only to word the trace line.
    const bool wasReloading = m_retry.Current() == OutageRetry::State::Reloading;
    m_retry.OnNavigation(address, RetryClock::now());
    if (!m_retry.Active()) {
        // While the page loads again, the navigations of its frames are its own.
        Report(ReportLevel::Trace,
               wasReloading ? "page retry: ended while the page loads again (then %s)\n"
                            : "page retry: ended, the page went to %s\n",
               Shown(address).c_str());
        Reset();
    } else if (m_retry.Current() == OutageRetry::State::Reloading) {
        m_probe.reset();
        Schedule();
    }
}

void PageRecovery::OnPageWorking()
{
    if (m_retry.Active())
        Report(ReportLevel::Trace, "page retry: %s works again\n", Shown(m_retry.Target()).c_str());
    m_retry.OnPageWorking();
    Reset();
}

void PageRecovery::Stop()
{
    m_retry.Stop();
    Reset();
}

void PageRecovery::Schedule()
{
    CancelTimer();
    // A probe time comes before the reload-overdue time; with neither, no timer is set until the
    // next event.
    std::optional<OutageRetry::TimePoint> due = m_retry.NextProbeAt();
    if (!due)
        due = m_retry.ReloadOverdueAt();
    if (!due)
        return;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*due - RetryClock::now());
    // One more millisecond: the timer may fire a little before its time.
    m_timer = g_timeout_add(static_cast<guint>(std::max<long long>(wait.count(), 0)) + 1, OnDue, this);
}

int PageRecovery::OnDue(void* data)
{
    auto* self = static_cast<PageRecovery*>(data);
    // Cleared first: returning G_SOURCE_REMOVE ends this source, so CancelTimer must not remove it
    // again, and Schedule inside may set a new one.
    self->m_timer = 0;
    Guarded("page retry: the probe timer failed", [&] {
        const auto now = RetryClock::now();
        if (self->m_retry.OnReloadOverdue(now))
            Report(ReportLevel::Trace, "page retry: the load of %s never ended\n",
                   Shown(self->m_retry.Target()).c_str());
        // When OutageRetry will not start a probe now, Schedule sets the timer for its next due
        // time instead.
        if (self->m_retry.StartProbe(now))
            self->StartProbe("scheduled");
        else
            self->Schedule();
    });
    return G_SOURCE_REMOVE;
}

void PageRecovery::CheckNow(const char* why)
{
    // Nothing happens unless OutageRetry accepts the trigger; the pending timer is then dropped so
    // the scheduled probe does not start as well.
    if (!m_retry.OnTrigger(RetryClock::now()))
        return;
    CancelTimer();
    StartProbe(why);
}

void PageRecovery::StartProbe(const char* why)
{
    Report(ReportLevel::Trace, "page retry: probing %s (%s)\n", Shown(m_retry.Target()).c_str(), why);
    // The call is held in m_probe, which goes with the recovery, and its answer comes back through
    // OnAnswer.
    m_probe = CurrentServiceProbe().Probe(m_rawTarget, [this](bool answered) { OnAnswer(answered); });
}

void PageRecovery::OnAnswer(bool answered)
{
    // The call is done; dropping it now cancels nothing.
    std::unique_ptr<ProbeCall> done = std::move(m_probe);
    // An answer OutageRetry does not take as the service being back only schedules the next due
    // time.
    if (!m_retry.OnProbeAnswer(answered, RetryClock::now())) {
        Schedule();
        return;
    }
    Report(ReportLevel::Trace, "page retry: the service of %s answers again; loading the page\n",
           Shown(m_retry.Target()).c_str());
    // Copied, and the next timer set, before the reload callback, which could lead back into this
    // recovery and change its state.
    const std::string address = m_rawTarget;
    Schedule();
    if (m_reload)
        m_reload(address);
}

void CheckFailedPagesNow(const char* why)
{
    // A check may end a page host's recovery (its host loads, or goes): walk a copy, and skip any
    // that has gone meanwhile.
    const std::vector<PageRecovery*> recoveries = Recoveries();
    for (PageRecovery* recovery : recoveries) {
        if (std::find(Recoveries().begin(), Recoveries().end(), recovery) != Recoveries().end())
            recovery->CheckNow(why);
    }
}

} // namespace telvara
