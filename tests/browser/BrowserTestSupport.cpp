// The shared pieces of the browser tests.
#include "tests/browser/BrowserTestSupport.h"

#include <fstream>

namespace telvara::testing {

TempInstall::TempInstall()
{
    // The page folder is made at construction, so AddPage can write into it at once.
    std::filesystem::create_directories(m_folder / "Z2Urav" / "html");
}

void TempInstall::AddPage(const std::string& name, const std::string& html)
{
    std::ofstream(m_folder / "Z2Urav" / "html" / name) << html;
}

std::string TempInstall::PageUrl(const std::string& name) const
{
    return "file://" + Folder() + "Z2Urav/html/" + name;
}

std::string ErrorPageMessage(const std::string& address)
{
    // Everything after the first "?C=" is percent-decoded; no marker gives an empty text, and so
    // does an escape g_uri_unescape_string rejects, since it then returns NULL.
    size_t at = address.find("?C=");
    if (at == std::string::npos)
        return {};
    std::string encoded = address.substr(at + 3);
    char* decoded = g_uri_unescape_string(encoded.c_str(), nullptr);
    std::string message = decoded != nullptr ? decoded : "";
    g_free(decoded);
    return message;
}

} // namespace telvara::testing
