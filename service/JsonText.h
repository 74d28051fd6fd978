// JSON text helpers of the demo service: quoting values and reading flat request objects.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace telvara {

// Returns the text as a JSON string literal, quotes included. Control characters, quotes,
// backslashes, "</" and U+2028/U+2029 are escaped so the result is also safe inside a script block.
std::string JsonQuote(std::string_view text);

// Reads one JSON object whose values are strings, numbers, booleans or null. Nested objects and
// arrays, trailing garbage and broken escapes make the whole text unusable (std::nullopt).
// Non-string values are kept as their literal text.
std::optional<std::map<std::string, std::string>> ParseFlatJsonObject(std::string_view text);

} // namespace telvara
