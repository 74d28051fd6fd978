// The idle watch's decision.
#include "mainwnd/logic/IdleTrace.h"

namespace telvara {

std::uint32_t IdleSeconds(std::uint32_t nowTicks, std::uint32_t lastInputTicks)
{
    return static_cast<std::uint32_t>(nowTicks - lastInputTicks) / 1000u;
}

std::string IdleTraceText(std::uint32_t nowTicks, std::uint32_t lastInputTicks, std::int32_t thresholdMinutes)
{
    const std::uint32_t minutes = thresholdMinutes > 0 ? static_cast<std::uint32_t>(thresholdMinutes) : 0u;
    const std::uint64_t thresholdSeconds = static_cast<std::uint64_t>(minutes) * 60u;
    // Widening to 64 bits keeps minutes times 60 from wrapping. With the default 10 minutes,
    // 599,999 ms idle truncates to 599 seconds and gives "."; 600,000 ms gives 600 and an empty
    // text.
    return IdleSeconds(nowTicks, lastInputTicks) < thresholdSeconds ? "." : "";
}

} // namespace telvara
