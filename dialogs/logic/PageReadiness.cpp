// Whether a dialog's page counts as loaded.
#include "dialogs/logic/PageReadiness.h"

namespace telvara {

bool IsFinishedReadyState(std::string_view readyState)
{
    // The match is exact and case-sensitive, so "Complete" or "interactive" does not count as
    // finished.
    return readyState == "complete" || readyState == "loaded";
}

bool IsPageReady(const DocumentSnapshot& document, std::string_view keyword)
{
    // All four tests must pass; an empty keyword matches any title, since find of an empty view
    // returns 0.
    return document.hasDocument && document.title.find(keyword) != std::string::npos && document.hasParentWindow &&
           IsFinishedReadyState(document.readyState);
}

bool IsSmallErrorPage(std::string_view address)
{
    constexpr std::string_view kScheme = "file://";
    constexpr std::string_view kFile = "/404SmallError.html";
    if (address.substr(0, kScheme.size()) != kScheme)
        return false;
    const std::string_view path = address.substr(0, address.find_first_of("?#"));
    return path.size() >= kFile.size() && path.substr(path.size() - kFile.size()) == kFile;
}

} // namespace telvara
