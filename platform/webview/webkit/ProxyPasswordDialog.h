// The native prompt for a proxy's user name and password.
#pragma once

#include "diag/Secret.h"

#include <functional>
#include <optional>
#include <string>

namespace telvara {

struct ProxyPromptText {
    std::string host;
    int port = 0;
    std::string realm;
    std::string user;     // offered in the user name field
    bool refused = false; // the password typed last was refused
    bool keyringAvailable = false;
};

struct ProxyPromptAnswer {
    std::string user;
    Secret password;
    bool remember = false;
};

// The widget names tests and assistive technologies find the prompt's parts by.
inline constexpr const char* kProxyDialogName = "proxy-password-dialog";
inline constexpr const char* kProxyUserName = "proxy-user";
inline constexpr const char* kProxyPasswordName = "proxy-password";
inline constexpr const char* kProxyRememberName = "proxy-remember";

// Opens the prompt without waiting for it (the main loop runs on); done runs once with the
// answer, or with none when the user cancelled or closed it.
void ShowProxyPasswordDialog(const ProxyPromptText& text, std::function<void(std::optional<ProxyPromptAnswer>)> done);

} // namespace telvara
