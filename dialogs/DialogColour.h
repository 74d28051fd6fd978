// Window colours written 0x00BBGGRR, as the dialogs' background colours are given.
#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdint>
#include <string>

namespace telvara {

// The colour's red, green and blue bytes: red is the lowest byte.
GdkRGBA ColourFromRef(std::uint32_t colourRef);
void SetSourceColour(cairo_t* cr, std::uint32_t colourRef);

} // namespace telvara
