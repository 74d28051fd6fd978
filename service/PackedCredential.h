// Reading the packed external-account credential (zlib stream in Base64) that the client hands to pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvara {

// Base64 text → zlib-inflated text. Decoding stops at the first "=" or the first character outside
// the alphabet, as the client's own unpacking does. A stream that does not inflate, or inflates to
// more than maxBytes, gives std::nullopt.
std::optional<std::string> UnpackCredentialText(std::string_view packed, size_t maxBytes = 64 * 1024);

} // namespace telvara
