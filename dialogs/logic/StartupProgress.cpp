// The start-up page's progress display.
#include "dialogs/logic/StartupProgress.h"

#include <cstdio>
#include <sstream>

namespace telvara {

namespace {

// progress * 100 / progressMax for 0 < progress < progressMax; the product is formed in 128 bits
// so counters near the top of their range cannot overflow (the result is below 100 anyway).
int WholePercent(long long progress, long long progressMax)
{
    return static_cast<int>(static_cast<__int128>(progress) * 100 / progressMax);
}

} // namespace

std::string FormatFraction(double fraction)
{
    std::ostringstream out;
    out << fraction;
    return out.str();
}

std::optional<ProgressUpdate> StartupProgress::Advance(long long progress, long long progressMax)
{
    if (progress <= 0 || progressMax <= 0)
        return std::nullopt;
    double fraction = 1.0;
    if (progress < progressMax) {
        const int percent = WholePercent(progress, progressMax);
        fraction = percent * 0.01;
        char text[64];
        std::snprintf(text, sizeof text, kStartupLoadingFormat, percent);
        m_text = text;
    } else {
        m_text = kStartupDoneText;
    }
    m_latest = ProgressUpdate{m_text, FormatFraction(fraction)};
    return m_latest;
}

} // namespace telvara
