// Building local page addresses and the error pages' query.
#include "browser/LocalPage.h"

#include <glib.h>

namespace telvara {

namespace {

std::string Escape(const std::string& text, const char* allowed)
{
    // Escaped by length, so a zero byte in a message becomes %00 instead of silently ending it.
    char* escaped = g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), allowed);
    std::string result = escaped != nullptr ? escaped : "";
    g_free(escaped);
    return result;
}

} // namespace

std::string LocalPageAddress(const std::string& installFolder, const std::string& page)
{
    std::string folder = installFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return "file://" + Escape(folder + kLocalPageFolder, "/") + page;
}

std::string ErrorPageName(ErrorPageSize size, const std::string& message)
{
    const char* page = size == ErrorPageSize::Full ? "404Error.html?C=" : "404SmallError.html?C=";
    return page + Escape(message, nullptr);
}

} // namespace telvara
