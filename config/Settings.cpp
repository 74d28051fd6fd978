// setting.ini: the start-up load and the writers, each writing its keys to the file at once.
#include "config/Settings.h"

#include "config/CredentialCipher.h"
#include "platform/files/IniDocument.h"

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

namespace telvara {

namespace {

using profile::IniDocument;

using KeyValue = std::pair<std::string_view, std::string_view>;

// Writes the keys in order in one atomic replacement. setting.ini holds credentials, so it is
// always left readable by its owner only. A key whose value cannot be stored keeps its old
// value; the others are still written, and the result says whether all of them were.
bool WriteSettingKeys(const DataPaths& paths, std::span<const KeyValue> keys)
{
    std::optional<IniDocument> document = IniDocument::LoadForUpdate(paths.SettingFile());
    if (!document)
        return false;
    bool allStored = true;
    for (const auto& [key, value] : keys)
        allStored = document->Set(kSettingSection, key, value) && allStored;
    // Save comes first in the && so the keys that were stored still reach the file when another
    // key failed; the failure only shows in the result.
    return document->Save(paths.SettingFile(), profile::FileAccess::OwnerOnly) && allStored;
}

bool WriteSettingKeys(const DataPaths& paths, std::initializer_list<KeyValue> keys)
{
    // The span views the initializer list's array, which lives until the call returns, so callers
    // can pass braced pairs whose string views point at their own locals.
    return WriteSettingKeys(paths, std::span<const KeyValue>(keys.begin(), keys.size()));
}

// The three credentials as they are stored.
struct MemberLetters {
    std::string user;
    std::string password;
    std::string externalId;
};

// Sets the four member fields in memory and enciphers the credentials for the file.
MemberLetters RememberMember(AppSettings& settings, std::string_view user, std::string_view password,
                             std::string_view externalId, std::string_view loginType)
{
    settings.memberUser = user;
    settings.memberPass = password;
    settings.memberUID = externalId;
    settings.memberLoginType = loginType;
    // The settings keep plain text while the caller gets owned enciphered strings, which must
    // outlive the KeyValue views built from them.
    return {EncipherCredential(user), EncipherCredential(password), EncipherCredential(externalId)};
}

} // namespace

AppSettings LoadSettings(const DataPaths& paths)
{
    const IniDocument document = IniDocument::Load(paths.SettingFile());
    // Both lambdas fix the section and the document, so each line below names only a key and its
    // default.
    auto integer = [&](std::string_view key, int defaultValue) {
        return document.GetInt(kSettingSection, key, defaultValue);
    };
    auto text = [&](std::string_view key, std::string_view defaultValue) {
        return document.GetString(kSettingSection, key, defaultValue);
    };

    AppSettings settings;
    settings.winWidth = integer("winWidth", 800);
    settings.winHeight = integer("winHeight", 600);
    settings.stockPageWidth = integer("stockPageWidth", 800);
    settings.stockPageHeight = integer("stockPageHeight", 600);
    settings.zcglqWidth = integer("zcglqWidth", 800);
    settings.zcglqHeight = integer("zcglqHeight", 600);
    settings.loginWidth = integer("loginWidth", 800);
    settings.loginHeight = integer("loginHeight", 600);
    settings.tipsWidth = integer("tipsWidth", 252);
    settings.tipsHeight = integer("tipsHeight", 172);
    settings.defaultSkin = text("defaultSkin", "blue");
    // The file holds the credentials enciphered; they are deciphered once here, so AppSettings
    // holds plain text, the same form RememberMember puts there.
    settings.memberUser = DecipherCredential(text("memberUser", ""));
    settings.memberPass = DecipherCredential(text("memberPass", ""));
    settings.memberUID = DecipherCredential(text("memberUID", ""));
    settings.memberLoginType = text("memberLoginType", "");
    // Only a stored value above zero turns the flag on: "2" gives true, "0", a negative value or
    // an absent key give false.
    settings.winHaveCaption = integer("winHaveCaption", 0) > 0;
    settings.winHaveRounded = integer("winHaveRounded", 0) > 0;
    settings.memberLoginTime = text("memberLoginTime", "");
    // Read as stored: "keyring" after LeaveCredentialsToKeyring, empty otherwise or after
    // ForgetKeyringPlace.
    settings.memberPassPlace = text(kPasswordPlaceKey, "");
    return settings;
}

StoredCredentials ReadStoredCredentials(const DataPaths& paths)
{
    // Reads the file afresh rather than AppSettings, so the result reflects writes made since
    // start-up.
    const IniDocument document = IniDocument::Load(paths.SettingFile());
    auto credential = [&](std::string_view key) {
        return DecipherCredential(document.GetString(kSettingSection, key, ""));
    };
    return StoredCredentials{credential("memberUser"), credential("memberPass"), credential("memberUID")};
}

bool LeaveCredentialsToKeyring(const StoredCredentials& expected, const DataPaths& paths)
{
    std::optional<IniDocument> document = IniDocument::LoadForUpdate(paths.SettingFile());
    if (!document)
        return false;
    auto credential = [&](std::string_view key) {
        return DecipherCredential(document->GetString(kSettingSection, key, ""));
    };
    // The check uses the same loaded document that is saved below, so the file's current
    // credentials are compared to expected before anything is replaced.
    const StoredCredentials now{credential("memberUser"), credential("memberPass"), credential("memberUID")};
    if (now != expected)
        return false;
    // The chain stops at the first failed Set and then skips Save, so the three keys are written
    // together or not at all; memberUser stays, so the account name is still remembered.
    const bool set = document->Set(kSettingSection, "memberPass", "") &&
                     document->Set(kSettingSection, "memberUID", "") &&
                     document->Set(kSettingSection, kPasswordPlaceKey, kKeyringPlace);
    return set && document->Save(paths.SettingFile(), profile::FileAccess::OwnerOnly);
}

bool ForgetKeyringPlace(const DataPaths& paths)
{
    std::optional<IniDocument> document = IniDocument::LoadForUpdate(paths.SettingFile());
    if (!document)
        return false;
    // An absent key reads as empty too; in both cases the call succeeds without rewriting the
    // file.
    if (document->GetString(kSettingSection, kPasswordPlaceKey, "").empty())
        return true;
    return document->Set(kSettingSection, kPasswordPlaceKey, "") &&
           document->Save(paths.SettingFile(), profile::FileAccess::OwnerOnly);
}

bool SaveMember(AppSettings& settings, std::string_view user, std::string_view password, std::string_view externalId,
                std::string_view loginType, const DataPaths& paths)
{
    const MemberLetters letters = RememberMember(settings, user, password, externalId, loginType);
    // memberLoginType is written as given; only the three credentials are enciphered.
    return WriteSettingKeys(paths, {{"memberUser", letters.user},
                                    {"memberPass", letters.password},
                                    {"memberUID", letters.externalId},
                                    {"memberLoginType", loginType}});
}

LocalTime CurrentLocalTime()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    // When the conversion fails, every field is zero and FormatLoginTime gives "0000000": a date
    // of 0, then six zero digits of clock.
    if (!::localtime_r(&now, &parts))
        return {};
    // tm_year counts from 1900 and tm_mon from 0, so both are shifted to calendar numbers.
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::string FormatLoginTime(const LocalTime& time)
{
    const long date = time.year * 10000L + time.month * 100L + time.day;
    // The clock is zero-padded to six digits by %06ld: 9:05:07 gives 90507, printed "090507". The
    // date is not padded, so a year of four digits gives eight date digits.
    const long clock = time.hour * 10000L + time.minute * 100L + time.second;
    char buffer[48];
    // Two longs need at most about 40 characters, so 48 bytes leave room for the terminator;
    // snprintf would cut rather than overflow in any case.
    std::snprintf(buffer, sizeof buffer, "%ld%06ld", date, clock);
    return buffer;
}

bool SaveLoginTime(const LocalTime& now, const DataPaths& paths)
{
    const std::string stamp = FormatLoginTime(now);
    // Only the file changes; AppSettings keeps the login time it was loaded with.
    return WriteSettingKeys(paths, {{"memberLoginTime", stamp}});
}

bool SaveAutoLogin(std::string_view value, const DataPaths& paths)
{
    if (value.empty())
        return false;
    return WriteSettingKeys(paths, {{"autoLogin", value}});
}

bool SaveSignIn(AppSettings& settings, const SignInRecord& record, const DataPaths& paths)
{
    const MemberLetters letters =
        RememberMember(settings, record.user, record.password, record.externalId, record.loginType);
    const std::string stamp = FormatLoginTime(record.time);
    // A vector rather than a braced list because autoLogin is added only on some calls; it goes
    // through the span overload, and stamp and letters outlive the write.
    std::vector<KeyValue> keys{{"memberUser", letters.user},
                               {"memberPass", letters.password},
                               {"memberUID", letters.externalId},
                               {"memberLoginType", record.loginType},
                               {"memberLoginTime", stamp}};
    // An empty autoLogin leaves the stored value as it was instead of blanking it.
    if (!record.autoLogin.empty())
        keys.emplace_back("autoLogin", record.autoLogin);
    return WriteSettingKeys(paths, keys);
}

std::string ReadAutoLogin(const DataPaths& paths)
{
    // Read straight from the file on each call, so the latest write is seen; absent gives "0".
    return profile::GetString(paths.SettingFile(), kSettingSection, "autoLogin", "0");
}

bool SaveExitChoice(std::string_view wantType, std::string_view tipAgain, const DataPaths& paths)
{
    // Only non-empty arguments are written, so an empty one leaves its stored key untouched rather
    // than clearing it.
    if (wantType.empty() && tipAgain.empty())
        return false;
    if (wantType.empty())
        return WriteSettingKeys(paths, {{"tipAgain", tipAgain}});
    if (tipAgain.empty())
        return WriteSettingKeys(paths, {{"wantType", wantType}});
    return WriteSettingKeys(paths, {{"wantType", wantType}, {"tipAgain", tipAgain}});
}

ExitChoice ReadExitChoice(const DataPaths& paths)
{
    const IniDocument document = IniDocument::Load(paths.SettingFile());
    return ExitChoice{document.GetString(kSettingSection, "wantType", ""),
                      document.GetString(kSettingSection, "tipAgain", "")};
}

bool SaveThemeName(std::string_view themeName, const DataPaths& paths)
{
    if (themeName.empty())
        return false;
    return WriteSettingKeys(paths, {{"defaultSkin", themeName}});
}

} // namespace telvara
