// Checking failed pages when the network comes back or the machine wakes.
#include "mainwnd/OutageWatch.h"

#include "browser/PageRecovery.h"
#include "diag/Report.h"
#include "platform/idle/IdleTime.h"

namespace telvara {

OutageWatch::OutageWatch()
    : m_network(WatchNetwork([] { CheckFailedPagesNow("the network changed"); })), m_sleep(WatchSleep([] {
          Report(ReportLevel::Trace, "the machine woke from sleep\n");
          // The time asleep is nobody's idle time.
          idleRestartMeasurement();
          CheckFailedPagesNow("the machine woke");
      }))
{
}

} // namespace telvara
