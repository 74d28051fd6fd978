// The titles of the service's own pages, which mark the main page as shown.
#pragma once

#include <string>

namespace telvara {

// True when the title contains any of the service's page names ("Forget", "Index", …, "My",
// "NewsDetail"); a plain case-sensitive substring test.
bool IsKnownPage(const std::string& title);

} // namespace telvara
