// The idle watch's decision: the trace text of one tick of timer 1.
#pragma once

#include <cstdint>
#include <string>

namespace telvara {

// The threshold the main window is constructed with.
inline constexpr std::int32_t kIdleThresholdMinutes = 10;

// The idle time in whole seconds between the last input and now, both tick counts; the
// subtraction wraps, so a tick count that passed zero since the input still counts right.
std::uint32_t IdleSeconds(std::uint32_t nowTicks, std::uint32_t lastInputTicks);

// "." while the user has been idle for less than thresholdMinutes, an empty text from then on.
// The comparison is unsigned, as the seconds are; a threshold below zero counts as zero.
std::string IdleTraceText(std::uint32_t nowTicks, std::uint32_t lastInputTicks,
                          std::int32_t thresholdMinutes = kIdleThresholdMinutes);

} // namespace telvara
