// One pixel as cairo's ARGB32 keeps it: alpha in the top byte, each colour multiplied by alpha.
#pragma once

#include <cstdint>

namespace telvara {

inline std::uint32_t Premultiply(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    auto mul = [a](std::uint8_t c) { return static_cast<std::uint32_t>((c * a + 127) / 255); };
    return static_cast<std::uint32_t>(a) << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

} // namespace telvara
