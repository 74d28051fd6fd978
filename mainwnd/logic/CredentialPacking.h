// Packing of external-account credentials before they are handed to a page: zlib, then Base64.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace telvara {

// The first output buffer of both directions; larger results grow it.
inline constexpr size_t kPackingBufferSize = 8192;
// Unpacking gives up (empty text) rather than inflate more than this.
inline constexpr size_t kUnpackedLimit = 16 * 1024 * 1024;

// Deflates the bytes (zlib stream, window bits 15, memory level 8, default level, one finishing
// pass) and encodes the result as Base64 with "=" fill. Empty text only when zlib fails.
std::string PackCredential(std::string_view text);

// Decodes the Base64 text up to its first "=" or first character outside the alphabet, then
// inflates it. Anything that is not one complete zlib stream, or that would inflate past
// kUnpackedLimit, gives empty text.
std::string UnpackCredential(std::string_view packed);

} // namespace telvara
