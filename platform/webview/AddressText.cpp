// Percent-decoding of addresses and UTF-8 repair of texts bound for a page.
#include "platform/webview/AddressText.h"

#include <glib.h>

#include "platform/GObjectHolders.h"

namespace telvara {

std::string DecodeAddress(const std::string& raw)
{
    // g_uri_unescape_string refuses "%00" and malformed escapes by returning null.
    GCharPtr decoded(g_uri_unescape_string(raw.c_str(), nullptr));
    if (decoded == nullptr)
        return raw;
    std::string text = decoded.get();
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return raw;
    return text;
}

std::string ValidUtf8(const std::string& text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return text;
    GCharPtr repaired(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
    return repaired.get();
}

} // namespace telvara
