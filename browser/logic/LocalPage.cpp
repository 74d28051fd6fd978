// Building local page addresses and the error pages' query.
#include "browser/logic/LocalPage.h"

#include <glib.h>

#include "platform/GObjectHolders.h"

namespace telvara {

namespace {

std::string Escape(const std::string& text, const char* allowed)
{
    // Escaped by length, so a zero byte in a message becomes %00 instead of silently ending it.
    GCharPtr escaped(g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(), allowed));
    return escaped != nullptr ? escaped.get() : "";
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
    // The error page is opened like any navigation, whose decoded address is taken for a page
    // command when it holds a "$": a message with one (a page title, a failing address) would
    // swallow its own error page. The full-width sign reads the same to the user.
    std::string shown;
    shown.reserve(message.size());
    for (char c : message) {
        if (c == '$')
            shown += "\xEF\xBC\x84";
        else
            shown += c;
    }
    return page + Escape(shown, nullptr);
}

} // namespace telvara
