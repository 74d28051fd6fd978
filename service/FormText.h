// Form text helpers of the demo service: percent-decoding and reading url-encoded request bodies.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/PercentDecode.h"

namespace telvara {

enum class PlusSign { Literal, Space };

// PercentDecode (platform/files/PercentDecode.h), with "+" read as a space when plus says so.
std::optional<std::string> PercentDecode(std::string_view text, PlusSign plus);

// Reads "a=1&b=2" bodies (application/x-www-form-urlencoded). A piece without "=" is a key with an
// empty value; an empty key or a broken escape makes the whole body unusable.
std::optional<std::map<std::string, std::string>> ParseFormBody(std::string_view text);

} // namespace telvara
