// The current user's proxy, each problem told once.
#include "config/UserProxy.h"

#include "config/ProxyFile.h"
#include "diag/Report.h"

#include <set>

namespace telvara {

namespace {

// Tells a problem line once per run of the client: the plan is read before every navigation.
void TellOnce(const std::string& line)
{
    static std::set<std::string> told;
    if (told.insert(line).second)
        Report(ReportLevel::Warning, "%s\n", line.c_str());
}

} // namespace

EffectiveProxy CurrentUserProxy()
{
    const std::string path = UserProxyFile();
    ProxyFileContent content = LoadProxyChoice(path);
    if (content.damage)
        TellOnce(path + ": the proxy entry is damaged and counts as \"system\": " + *content.damage);
    EffectiveProxy proxy = DecideProxy(content.choice, ProxyEnvironment::FromProcess(), ReadDesktopProxySetting());
    for (const auto& note : proxy.notes)
        TellOnce("proxy: " + note);
    return proxy;
}

NetworkProxyPlan CurrentUserProxyPlan()
{
    return CurrentUserProxy().plan;
}

std::vector<std::pair<std::string, std::string>> CurrentUserProxyVariables()
{
    return ProxyVariablesFor(CurrentUserProxy(), ProxyEnvironment::FromProcess());
}

} // namespace telvara
