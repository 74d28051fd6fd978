// JPEG and PNG pictures, the formats nearly every picture comes in, decoded by the toolkit's own
// image loader into premultiplied ARGB32 cairo surfaces, without the general image library.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace telvara {

// Whether bytes start with the signature of a JPEG or a PNG file.
bool IsCommonPictureFormat(const std::uint8_t* bytes, std::size_t length);

// Decodes a whole JPEG or PNG picture; null for any other data, a picture cut short or a damaged
// one. The caller owns the surface.
cairo_surface_t* DecodeCommonPicture(const std::uint8_t* bytes, std::size_t length);

} // namespace telvara
