// Loading setting.ini into AppSettings and the writers the rest of the program calls.
#pragma once

#include "config/AppSettings.h"
#include "config/DataPaths.h"

#include <string>
#include <string_view>

namespace telvara {

// The section that holds every key of setting.ini.
inline constexpr std::string_view kSettingSection = "Setting";

// The key that says where the remembered password is kept when setting.ini holds none of it,
// and its one value.
inline constexpr std::string_view kPasswordPlaceKey = "memberPassPlace";
inline constexpr std::string_view kKeyringPlace = "keyring";

// Every key with its default when absent; a key present with an empty value gives an empty
// text. The three credentials are deciphered.
AppSettings LoadSettings(const DataPaths& paths = DataPaths::Installed());

// Remembers an account: sets the four fields in memory, then writes memberUser, memberPass and
// memberUID enciphered and memberLoginType as it is, all in one replacement of the file. Empty
// arguments are stored as empty values. Returns false when the file could not be written.
bool SaveMember(AppSettings& settings, std::string_view user, std::string_view password, std::string_view externalId,
                std::string_view loginType, const DataPaths& paths = DataPaths::Installed());

// The remembered credentials as setting.ini holds them, deciphered.
struct StoredCredentials {
    std::string user;
    std::string password;
    std::string externalId;
    bool operator==(const StoredCredentials&) const = default;
};
StoredCredentials ReadStoredCredentials(const DataPaths& paths = DataPaths::Installed());

// Leaves the password and external-account id to the keyring, which confirmed it holds them:
// empties memberPass and memberUID and sets memberPassPlace to "keyring", in one write, but only
// while the file still holds exactly expected (a later sign-in is left alone). Returns whether
// it wrote.
bool LeaveCredentialsToKeyring(const StoredCredentials& expected, const DataPaths& paths = DataPaths::Installed());

// Empties memberPassPlace: the keyring holds nothing the file relies on. Writes nothing when it
// is empty already. Returns false when the file could not be written.
bool ForgetKeyringPlace(const DataPaths& paths = DataPaths::Installed());

// A local calendar time, split as the login time stamp needs it.
struct LocalTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The current local time of this machine.
LocalTime CurrentLocalTime();

// The fourteen digits of a login time: yyyymmdd then hhmmss, zero-padded.
std::string FormatLoginTime(const LocalTime& time);

// Writes memberLoginTime = FormatLoginTime(now). The in-memory memberLoginTime stays as loaded.
bool SaveLoginTime(const LocalTime& now = CurrentLocalTime(), const DataPaths& paths = DataPaths::Installed());

// Writes autoLogin when value is not empty; an empty value writes nothing and returns false.
bool SaveAutoLogin(std::string_view value, const DataPaths& paths = DataPaths::Installed());

// What a completed sign-in stores: the account as SaveMember takes it, the login time, and
// autoLogin (not written when empty).
struct SignInRecord {
    std::string_view user;
    std::string_view password;
    std::string_view externalId;
    std::string_view loginType;
    LocalTime time;
    std::string_view autoLogin;
};

// SaveMember, SaveLoginTime and SaveAutoLogin in one replacement of the file: a sign-in costs
// one atomic write instead of three, and no reader sees the account without its time. The
// in-memory memberLoginTime stays as loaded. Returns false when not everything was stored.
bool SaveSignIn(AppSettings& settings, const SignInRecord& record, const DataPaths& paths = DataPaths::Installed());

// Reads autoLogin now; "0" when absent.
std::string ReadAutoLogin(const DataPaths& paths = DataPaths::Installed());

// Writes wantType and tipAgain, each only when it is not empty. Returns false when nothing was
// written.
bool SaveExitChoice(std::string_view wantType, std::string_view tipAgain,
                    const DataPaths& paths = DataPaths::Installed());

// The exit choice as stored (wantType, tipAgain); an absent key gives an empty text. The client
// only writes them, for the exit confirmation page; administrators read them back.
struct ExitChoice {
    std::string wantType;
    std::string tipAgain;
};
ExitChoice ReadExitChoice(const DataPaths& paths = DataPaths::Installed());

// The exit write-back of the theme name. An empty name means start-up ended before the
// settings were loaded, so the stored theme is left alone and false is returned.
bool SaveThemeName(std::string_view themeName, const DataPaths& paths = DataPaths::Installed());

} // namespace telvara
