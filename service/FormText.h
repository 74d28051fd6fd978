// Form text helpers of the demo service: percent-decoding and reading url-encoded request bodies.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace telvara {

enum class PlusSign { Literal, Space };

// Decodes %XX sequences; a "%" without two hex digits makes the text unusable (std::nullopt).
std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus);

// Reads "a=1&b=2" bodies (application/x-www-form-urlencoded). A piece without "=" is a key with an
// empty value; an empty key or a broken escape makes the whole body unusable.
std::optional<std::map<std::string, std::string>> ParseFormBody(std::string_view text);

} // namespace telvara
