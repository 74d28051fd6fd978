// Window colours written 0x00BBGGRR, as the dialogs' background colours are given.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace telvara {

// Sets the colour's red, green and blue bytes (red is the lowest byte) as cr's source.
void SetSourceColour(cairo_t* cr, std::uint32_t colourRef);

} // namespace telvara
