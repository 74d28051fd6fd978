// What the login and registration dialogs tell their page once it is ready: trace lines and script calls.
#pragma once

#include <string>
#include <vector>

namespace telvara {

// The machine identifier and the two service ids handed to the login and registration pages.
struct MachineIdentity {
    std::string machineIdentifier;
    std::string sid;
    std::string tid;
};

// The remembered account as the login page receives it (deciphered texts; autoLogin is "0"
// when the key is absent).
struct RememberedAccount {
    std::string user;
    std::string password;
    std::string autoLogin;
};

struct ScriptCall {
    std::string function;
    std::vector<std::string> arguments;
    bool operator==(const ScriptCall&) const = default;
};

// "login::::hardware======" + identifier + ",sid===" + sid + ",tid=" + tid + "\n".
std::string LoginTraceLine(const MachineIdentity& identity);
// The same with "regedit::::hardware======".
std::string RegistrationTraceLine(const MachineIdentity& identity);

// The account's call (SetUserInfor), only when a user name is remembered.
std::vector<ScriptCall> LoginAccountCalls(const RememberedAccount& account);
// The login page first gets the account (LoginAccountCalls), then always the machine identity
// (SetLoginHW).
std::vector<ScriptCall> LoginReadyCalls(const RememberedAccount& account, const MachineIdentity& identity);
// The registration page gets only the machine identity (SetRegistHW), never account data.
std::vector<ScriptCall> RegistrationReadyCalls(const MachineIdentity& identity);

} // namespace telvara
