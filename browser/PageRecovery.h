// A page host's recovery from outages: probes the service of a page that failed for a reason that
// can pass, on the schedule of OutageRetry, and loads the page again once the service answers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "browser/logic/OutageRetry.h"
#include "platform/probe/ServiceProbe.h"

namespace telvara {

class PageRecovery {
public:
    // reload loads an address (as the engine gave it) in the page host again.
    explicit PageRecovery(std::function<void(const std::string& rawAddress)> reload);
    ~PageRecovery();
    PageRecovery(const PageRecovery&) = delete;
    PageRecovery& operator=(const PageRecovery&) = delete;

    // The events of the page host (see OutageRetry).
    void OnFailure(const LoadFailure& failure);
    void OnNavigation(const std::string& address);
    void OnPageWorking();
    void Stop();

    // Probes at once when the page waits for its service (the network came back, the machine
    // woke); why names the reason in the trace.
    void CheckNow(const char* why);

    bool Active() const { return m_retry.Active(); }

private:
    static int OnDue(void* self);
    void Schedule();
    void CancelTimer();
    void StartProbe(const char* why);
    void OnAnswer(bool answered);
    void Reset();

    std::function<void(const std::string&)> m_reload;
    OutageRetry m_retry;
    std::string m_rawTarget;
    unsigned m_timer = 0;
    std::unique_ptr<ProbeCall> m_probe;
};

// Asks every page host whose page waits for its service to probe at once; why names the reason.
void CheckFailedPagesNow(const char* why);

} // namespace telvara
