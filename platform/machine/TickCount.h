// The tick count: milliseconds of a monotonic clock as an unsigned 32-bit number that wraps.
#pragma once

#include <cstdint>
#include <functional>

namespace telvara {

// Milliseconds since an arbitrary start, modulo 2^32 (it wraps about every 49.7 days).
std::uint32_t GetTickCount();

// Milliseconds from then to now in wrapping 32-bit arithmetic, right across a wrap.
constexpr std::uint32_t TicksSince(std::uint32_t now, std::uint32_t then)
{
    return now - then;
}

// Replaces the clock (tests freeze or wrap it); an empty function restores the real one.
// Returns the previous replacement.
std::function<std::uint32_t()> SetTickCountSource(std::function<std::uint32_t()> source);

} // namespace telvara
