// Pacing the launches of the user's browser.
#include "browser/logic/LaunchPacing.h"

namespace telvara {

bool LaunchPacing::Allow(bool userAction)
{
    const auto now = m_clock();
    if (m_last) {
        const auto since = now - *m_last;
        if (since < (userAction ? std::chrono::steady_clock::duration(kSameActionGap)
                                : std::chrono::steady_clock::duration(kLaunchGap)))
            return false;
    }
    m_last = now;
    return true;
}

} // namespace telvara
