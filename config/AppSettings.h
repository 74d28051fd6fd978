// The in-memory values of setting.ini that the application object holds.
#pragma once

#include <string>

namespace telvara {

// A default-constructed record is the state before the settings are loaded: sizes 0 and
// texts empty. LoadSettings fills it with the stored values or their defaults.
struct AppSettings {
    int winWidth = 0;
    int winHeight = 0;
    int stockPageWidth = 0;
    int stockPageHeight = 0;
    int zcglqWidth = 0;
    int zcglqHeight = 0;
    int loginWidth = 0;
    int loginHeight = 0;
    int tipsWidth = 0;
    int tipsHeight = 0;
    // The colour theme sub-folder, stored as "defaultSkin": "blue" by default, or a name with a
    // trailing backslash ("red\") once the user picked a theme. Empty only before loading.
    std::string defaultSkin;
    // The remembered account, deciphered.
    std::string memberUser;
    std::string memberPass;
    std::string memberUID;
    std::string memberLoginType;
    bool winHaveCaption = false;
    bool winHaveRounded = false;
    // Fourteen digits, passed on to the main page as stored.
    std::string memberLoginTime;
    // "keyring" once the password and external-account id of memberUser were handed to the
    // desktop's keyring and memberPass and memberUID emptied; empty otherwise. A password the
    // file holds counts first (see PasswordPlaceOf).
    std::string memberPassPlace;
};

} // namespace telvara
