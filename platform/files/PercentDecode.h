// Percent-decoding of the texts the stored files and the demo service's forms escape.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace telvara {

// Decodes every "%XX" (hex digits of either case) into its byte, "%00" included, and keeps every
// other character as it is; a "%" without two hex digits after it makes the text unusable
// (std::nullopt).
std::optional<std::string> PercentDecode(std::string_view text);

} // namespace telvara
