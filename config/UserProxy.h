// The proxy of the user running the client, as the file and the environment give it now.
#pragma once

#include "config/EffectiveProxy.h"

namespace telvara {

// Reads the user's proxy.ini (UserProxyFile()) and the process's proxy variables and decides.
// A damaged proxy entry counts as "system" and is told once on standard error; so is each
// environment entry that is left out.
EffectiveProxy CurrentUserProxy();

// The engine's plan of CurrentUserProxy(): the client's proxy source.
NetworkProxyPlan CurrentUserProxyPlan();

// The proxy variables for a program the client starts (the updater).
std::vector<std::pair<std::string, std::string>> CurrentUserProxyVariables();

} // namespace telvara
