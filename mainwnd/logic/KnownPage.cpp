// The page names of the service's pages.
#include "mainwnd/logic/KnownPage.h"

#include <array>

namespace telvara {

namespace {

// Because each name is matched as a substring, short names such as "My" also match titles like
// "MyPage" or "Mystery".
constexpr std::array<const char*, 12> kKnownPageNames{"Forget",  "Index", "Password", "Register",
                                                      "Success", "Dujia", "Huoxian",  "Result",
                                                      "Detail",  "JinGu", "My",       "NewsDetail"};

} // namespace

bool IsKnownPage(const std::string& title)
{
    for (const char* name : kKnownPageNames) {
        // The first name found ends the search. An empty title contains none of these names, so it
        // gives false.
        if (title.find(name) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace telvara
