// The tick count on CLOCK_MONOTONIC.
#include "platform/machine/TickCount.h"

#include <time.h>

namespace telvara {
namespace {

std::function<std::uint32_t()>& Source()
{
    // Empty unless a replacement has been installed; a function-local static, so it is constructed
    // on first use.
    static std::function<std::uint32_t()> source;
    return source;
}

} // namespace

std::uint32_t GetTickCount()
{
    if (Source()) {
        return Source()();
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Widened to 64 bits before scaling so that seconds times 1000 cannot overflow; the cast then
    // keeps the value modulo 2^32.
    const std::uint64_t ms =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

std::function<std::uint32_t()> SetTickCountSource(std::function<std::uint32_t()> source)
{
    // The old source is moved out before the new one is stored, so the caller gets it back intact.
    std::function<std::uint32_t()> previous = std::move(Source());
    Source() = std::move(source);
    return previous;
}

} // namespace telvara
