// Whether a dialog's page counts as loaded.
#include "dialogs/logic/PageReadiness.h"

namespace telvara {

bool IsFinishedReadyState(std::string_view readyState)
{
    return readyState == "complete" || readyState == "loaded";
}

bool IsPageReady(const DocumentSnapshot& document, std::string_view keyword)
{
    return document.hasDocument && document.title.find(keyword) != std::string::npos &&
           document.hasParentWindow && IsFinishedReadyState(document.readyState);
}

} // namespace telvara
