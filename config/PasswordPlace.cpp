// Where the remembered password is kept.
#include "config/PasswordPlace.h"

#include "config/Settings.h"

namespace telvara {

PasswordPlace PasswordPlaceOf(const AppSettings& settings)
{
    // A password or UID still stored in setting.ini wins over any keyring marker.
    if (!settings.memberPass.empty() || !settings.memberUID.empty())
        return PasswordPlace::SettingFile;
    // The keyring place counts only with a user name to look the password up by.
    if (settings.memberPassPlace == kKeyringPlace && !settings.memberUser.empty())
        return PasswordPlace::Keyring;
    return PasswordPlace::None;
}

std::string_view PasswordPlaceName(PasswordPlace place)
{
    switch (place) {
    case PasswordPlace::None: return "none";
    case PasswordPlace::SettingFile: return "setting.ini";
    case PasswordPlace::Keyring: return "keyring";
    }
    return "none";
}

} // namespace telvara
