// Turns the engine's percent-encoded addresses into text for matching and showing.
#pragma once

#include <string>

namespace telvara {

// Decodes %XX escapes. When the decoded bytes are not valid UTF-8 or would hold a zero byte the
// address is returned unchanged, so nothing is lost and no text is cut short.
std::string DecodeAddress(const std::string& raw);

// Replaces invalid UTF-8 sequences so the text can cross into the page as a string value.
std::string ValidUtf8(const std::string& text);

} // namespace telvara
