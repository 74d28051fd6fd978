// Percent-decoding of addresses and UTF-8 repair of texts bound for a page.
#include "platform/webkit/AddressText.h"

#include <glib.h>

namespace telvara {

std::string DecodeAddress(const std::string& raw)
{
    // g_uri_unescape_string refuses "%00" and malformed escapes by returning null.
    char* decoded = g_uri_unescape_string(raw.c_str(), nullptr);
    if (decoded == nullptr)
        return raw;
    std::string text = decoded;
    g_free(decoded);
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return raw;
    return text;
}

std::string ValidUtf8(const std::string& text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text;
    char* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result = repaired;
    g_free(repaired);
    return result;
}

} // namespace telvara
