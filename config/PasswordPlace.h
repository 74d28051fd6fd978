// Where the remembered password is kept: setting.ini, the desktop's keyring, or nowhere.
#pragma once

#include <string_view>

#include "config/AppSettings.h"

namespace telvara {

enum class PasswordPlace {
    None,        // nothing is remembered
    SettingFile, // setting.ini holds it enciphered
    Keyring,     // the desktop's keyring holds it; setting.ini has memberPass and memberUID empty
};

// Of settings as LoadSettings gives them. A password or external-account id in the file counts first: it is the newest (a sign-in writes
// the file before the keyring confirms), and it is what another copy of the client reads. Else
// the keyring, when the file says so and names a user.
PasswordPlace PasswordPlaceOf(const AppSettings& settings);

// "none", "setting.ini", "keyring".
std::string_view PasswordPlaceName(PasswordPlace place);

} // namespace telvara
