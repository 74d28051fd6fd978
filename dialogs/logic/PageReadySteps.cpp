// What the login and registration dialogs tell their page once it is ready.
#include "dialogs/logic/PageReadySteps.h"

namespace telvara {

namespace {

std::string HardwareTraceLine(const char* prefix, const MachineIdentity& identity)
{
    // For identifier "M1", sid "s" and tid "t" this gives
    // "login::::hardware======M1,sid===s,tid=t\n" with the login prefix.
    return std::string(prefix) + "::::hardware======" + identity.machineIdentifier + ",sid===" + identity.sid +
           ",tid=" + identity.tid + "\n";
}

std::vector<std::string> IdentityArguments(const MachineIdentity& identity)
{
    // The page's functions take these by position: identifier, then sid, then tid.
    return {identity.machineIdentifier, identity.sid, identity.tid};
}

} // namespace

std::string LoginTraceLine(const MachineIdentity& identity)
{
    return HardwareTraceLine("login", identity);
}

std::string RegistrationTraceLine(const MachineIdentity& identity)
{
    return HardwareTraceLine("regedit", identity);
}

std::vector<ScriptCall> LoginAccountCalls(const RememberedAccount& account)
{
    // An empty user name gives no call, even when a password or autoLogin value is stored.
    if (account.user.empty())
        return {};
    return {{"SetUserInfor", {account.user, account.password, account.autoLogin}}};
}

std::vector<ScriptCall> LoginReadyCalls(const RememberedAccount& account, const MachineIdentity& identity)
{
    std::vector<ScriptCall> calls = LoginAccountCalls(account);
    // Appended after any account call, so a remembered user gives two calls and no user gives only
    // SetLoginHW.
    calls.push_back({"SetLoginHW", IdentityArguments(identity)});
    return calls;
}

std::vector<ScriptCall> RegistrationReadyCalls(const MachineIdentity& identity)
{
    return {{"SetRegistHW", IdentityArguments(identity)}};
}

} // namespace telvara
