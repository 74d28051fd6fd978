// setting.ini: the start-up load and every writer.
#include "config/Settings.h"

#include "config/CredentialCipher.h"
#include "platform/files/IniDocument.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace telvara {
namespace {

using testing::ModeOf;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }
    std::string SettingFile() const { return m_paths.SettingFile(); }
    // Loads the file afresh with IniDocument and reads one key of section "Setting", so it shows
    // what is on disk; nullopt means the key is absent.
    std::optional<std::string> Stored(std::string_view key) const
    {
        const profile::IniDocument document = profile::IniDocument::Load(SettingFile());
        auto value = document.Find("Setting", key);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    }

    TempFolder m_folder;
    // m_paths may use m_folder here because m_folder is declared first, and members are
    // constructed in declaration order.
    DataPaths m_paths = DataPaths::ForFolder(m_folder.Path());
};

// Compares every field LoadSettings fills, one check a field so a failure names it.
void ExpectFields(const AppSettings& s, const AppSettings& expected)
{
    EXPECT_EQ(s.winWidth, expected.winWidth);
    EXPECT_EQ(s.winHeight, expected.winHeight);
    EXPECT_EQ(s.stockPageWidth, expected.stockPageWidth);
    EXPECT_EQ(s.stockPageHeight, expected.stockPageHeight);
    EXPECT_EQ(s.zcglqWidth, expected.zcglqWidth);
    EXPECT_EQ(s.zcglqHeight, expected.zcglqHeight);
    EXPECT_EQ(s.loginWidth, expected.loginWidth);
    EXPECT_EQ(s.loginHeight, expected.loginHeight);
    EXPECT_EQ(s.tipsWidth, expected.tipsWidth);
    EXPECT_EQ(s.tipsHeight, expected.tipsHeight);
    EXPECT_EQ(s.defaultSkin, expected.defaultSkin);
    EXPECT_EQ(s.memberUser, expected.memberUser);
    EXPECT_EQ(s.memberPass, expected.memberPass);
    EXPECT_EQ(s.memberUID, expected.memberUID);
    EXPECT_EQ(s.memberLoginType, expected.memberLoginType);
    EXPECT_EQ(s.winHaveCaption, expected.winHaveCaption);
    EXPECT_EQ(s.winHaveRounded, expected.winHaveRounded);
    EXPECT_EQ(s.memberLoginTime, expected.memberLoginTime);
}

TEST_F(SettingsTest, LoadsEveryKeyOfAFixture)
{
    // Section and key names are in mixed case, with spaces around "=", so loading must ignore case
    // and trim. "180px" reads as 180, and the three member values are in enciphered form.
    WriteFile(SettingFile(), "; written by hand\r\n"
                             "[SETTING]\r\n"
                             "WinWidth=1024\r\n"
                             "winheight = 700\r\n"
                             "stockPageWidth=810\r\n"
                             "stockPageHeight=610\r\n"
                             "zcglqWidth=820\r\n"
                             "zcglqHeight=620\r\n"
                             "loginWidth=830\r\n"
                             "loginHeight=630\r\n"
                             "tipsWidth=260\r\n"
                             "tipsHeight=180px\r\n"
                             "defaultSkin=red\\\r\n"
                             "memberUser=AXCGGAGQBGALHLHZ\r\n"
                             "memberPass=CJBOGWBIEEBEFTIWDW\r\n"
                             "memberUID=AMJKFT\r\n"
                             "memberLoginType=qq\r\n"
                             "winHaveCaption=1\r\n"
                             "winHaveRounded=3\r\n"
                             "memberLoginTime=20120301090507\r\n");
    // The expected values are the plain forms of the stored credentials, and winHaveRounded=3
    // reads as true.
    ExpectFields(LoadSettings(m_paths), {.winWidth = 1024,
                                         .winHeight = 700,
                                         .stockPageWidth = 810,
                                         .stockPageHeight = 610,
                                         .zcglqWidth = 820,
                                         .zcglqHeight = 620,
                                         .loginWidth = 830,
                                         .loginHeight = 630,
                                         .tipsWidth = 260,
                                         .tipsHeight = 180,
                                         .defaultSkin = "red\\",
                                         .memberUser = "zhangsan",
                                         .memberPass = "P@ssw0rd!",
                                         .memberUID = "abc",
                                         .memberLoginType = "qq",
                                         .winHaveCaption = true,
                                         .winHaveRounded = true,
                                         .memberLoginTime = "20120301090507",
                                         .memberPassPlace = ""});
}

TEST_F(SettingsTest, MissingFileGivesTheDefaults)
{
    // These are the defaults every field gets with no file: 800 by 600 for each window except
    // tips, the "blue" skin, empty texts and false switches.
    ExpectFields(LoadSettings(m_paths), {.winWidth = 800,
                                         .winHeight = 600,
                                         .stockPageWidth = 800,
                                         .stockPageHeight = 600,
                                         .zcglqWidth = 800,
                                         .zcglqHeight = 600,
                                         .loginWidth = 800,
                                         .loginHeight = 600,
                                         .tipsWidth = 252,
                                         .tipsHeight = 172,
                                         .defaultSkin = "blue",
                                         .memberUser = "",
                                         .memberPass = "",
                                         .memberUID = "",
                                         .memberLoginType = "",
                                         .winHaveCaption = false,
                                         .winHaveRounded = false,
                                         .memberLoginTime = "",
                                         .memberPassPlace = ""});
}

TEST_F(SettingsTest, PresentButEmptyValuesStayEmpty)
{
    // A key that is present but empty gives an empty text or 0, not its default: defaultSkin is
    // not "blue" and winWidth is not 800.
    WriteFile(SettingFile(), "[Setting]\ndefaultSkin=\nwinWidth=\nmemberUser=\n");
    const AppSettings s = LoadSettings(m_paths);
    EXPECT_EQ(s.defaultSkin, "");
    EXPECT_EQ(s.winWidth, 0);
    EXPECT_EQ(s.memberUser, "");
}

TEST_F(SettingsTest, SwitchesAreTrueOnlyAbove0)
{
    // A switch is on when its value reads as a number above 0; "7px" counts as 7, while "-1",
    // "yes" and "" do not.
    const std::pair<const char*, bool> cases[] = {
        {"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"yes", false}, {"", false}, {"7px", true},
    };
    for (const auto& [text, expected] : cases) {
        WriteFile(SettingFile(), std::string("[Setting]\nwinHaveCaption=") + text + "\nwinHaveRounded=" + text + "\n");
        const AppSettings s = LoadSettings(m_paths);
        EXPECT_EQ(s.winHaveCaption, expected) << text;
        EXPECT_EQ(s.winHaveRounded, expected) << text;
    }
}

TEST_F(SettingsTest, LongTextsAreCutTo259Bytes)
{
    // A 300-byte value is read back as its first 259 bytes.
    WriteFile(SettingFile(), "[Setting]\nmemberLoginType=" + std::string(300, 't') + "\n");
    EXPECT_EQ(LoadSettings(m_paths).memberLoginType, std::string(259, 't'));
}

TEST_F(SettingsTest, SaveMemberSetsMemoryAndStoresEncipheredCredentials)
{
    AppSettings settings;
    const std::string user = "\xE5\xBC\xA0\xE4\xB8\x89"; // a multi-byte user name
    // SaveMember fills the in-memory fields with the plain texts and also writes the file.
    ASSERT_TRUE(SaveMember(settings, user, "secret", "uid-77", "weixin", m_paths));
    EXPECT_EQ(settings.memberUser, user);
    EXPECT_EQ(settings.memberPass, "secret");
    EXPECT_EQ(settings.memberUID, "uid-77");
    EXPECT_EQ(settings.memberLoginType, "weixin");

    // On disk, user and password are the output of EncipherCredential and the login type is plain,
    // so the plain password text appears nowhere in the file.
    EXPECT_EQ(Stored("memberUser"), EncipherCredential(user));
    EXPECT_EQ(Stored("memberPass"), EncipherCredential("secret"));
    EXPECT_EQ(Stored("memberLoginType"), "weixin");
    EXPECT_EQ(ReadFile(SettingFile()).find("secret"), std::string::npos);

    // Loading deciphers the stored values, so a save followed by a load gives back the plain
    // texts, including a multi-byte user name.
    const AppSettings loaded = LoadSettings(m_paths);
    EXPECT_EQ(loaded.memberUser, user);
    EXPECT_EQ(loaded.memberPass, "secret");
    EXPECT_EQ(loaded.memberUID, "uid-77");
    EXPECT_EQ(loaded.memberLoginType, "weixin");
}

TEST_F(SettingsTest, SaveMemberWritesItsKeysInOrderIntoANewFile)
{
    AppSettings settings;
    // On a missing file, SaveMember makes section "Setting" and writes its four keys in the order
    // user, password, UID, login type, each line ending in "\n"; only the login type is written as
    // given.
    ASSERT_TRUE(SaveMember(settings, "a", "b", "c", "d", m_paths));
    EXPECT_EQ(ReadFile(SettingFile()), "[Setting]\nmemberUser=AM\nmemberPass=AP\nmemberUID=AO\nmemberLoginType=d\n");
}

// A login without "remember" keeps the user name and clears the rest.
TEST_F(SettingsTest, SaveMemberWithEmptyArgumentsStoresEmptyValues)
{
    AppSettings settings;
    ASSERT_TRUE(SaveMember(settings, "zhangsan", "secret", "uid", "qq", m_paths));
    // Empty arguments are written as empty values rather than skipped: each key is present and
    // holds "", and loading gives empty texts.
    ASSERT_TRUE(SaveMember(settings, "", "", "", "", m_paths));
    for (const char* key : {"memberUser", "memberPass", "memberUID", "memberLoginType"})
        EXPECT_EQ(Stored(key), "") << key;
    const AppSettings loaded = LoadSettings(m_paths);
    EXPECT_EQ(loaded.memberUser, "");
    EXPECT_EQ(loaded.memberPass, "");
}

TEST_F(SettingsTest, SaveMemberRefusesALoginTypeThatWouldAddLines)
{
    WriteFile(SettingFile(), "[Setting]\nautoLogin=0\nmemberLoginType=qq\n");
    AppSettings settings;
    // This login type would add an autoLogin=1 line. SaveMember returns false and keeps the old
    // login type, but it still writes the user.
    EXPECT_FALSE(SaveMember(settings, "u", "p", "", "x\nautoLogin=1", m_paths));
    EXPECT_EQ(ReadAutoLogin(m_paths), "0");
    EXPECT_EQ(Stored("memberLoginType"), "qq");
    EXPECT_EQ(Stored("memberUser"), EncipherCredential("u"));
}

TEST(LoginTime, FormatsFourteenDigits)
{
    // Each part is zero-padded: four digits for the year, then two each for month, day, hour,
    // minute and second.
    const std::pair<LocalTime, const char*> cases[] = {
        {{2012, 3, 1, 9, 5, 7}, "20120301090507"},
        {{2000, 1, 1, 0, 0, 0}, "20000101000000"},
        {{1999, 12, 31, 23, 59, 59}, "19991231235959"},
    };
    for (const auto& [time, expected] : cases)
        EXPECT_EQ(FormatLoginTime(time), expected);
}

TEST_F(SettingsTest, SaveLoginTimeWritesTheGivenTimeAndLeavesOtherKeys)
{
    WriteFile(SettingFile(), "[Setting]\nmemberLoginTime=19991231235959\nwinWidth=900\n");
    // Only memberLoginTime changes; the other key and the order of the lines stay as they were.
    ASSERT_TRUE(SaveLoginTime(LocalTime{2012, 3, 1, 9, 5, 7}, m_paths));
    EXPECT_EQ(ReadFile(SettingFile()), "[Setting]\nmemberLoginTime=20120301090507\nwinWidth=900\n");
}

TEST(LoginTime, CurrentLocalTimeIsAPlausibleCalendarTime)
{
    // The real time differs on each run, so only ranges are checked; the year bound rules out a
    // zeroed result.
    const LocalTime now = CurrentLocalTime();
    EXPECT_GE(now.year, 2000);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_EQ(FormatLoginTime(now).size(), 14u);
}

TEST_F(SettingsTest, AutoLogin)
{
    // With no file, autoLogin reads as "0".
    EXPECT_EQ(ReadAutoLogin(m_paths), "0");
    ASSERT_TRUE(SaveAutoLogin("1", m_paths));
    EXPECT_EQ(ReadAutoLogin(m_paths), "1");
    // An empty value is refused and leaves the stored "1" in place.
    EXPECT_FALSE(SaveAutoLogin("", m_paths));
    EXPECT_EQ(ReadAutoLogin(m_paths), "1");
    EXPECT_EQ(Stored("autoLogin"), "1");
}

// A sign-in stores what SaveMember, SaveLoginTime and SaveAutoLogin would, byte for byte.
TEST_F(SettingsTest, SaveSignInStoresWhatTheThreeWritersWould)
{
    // The starting file already holds winWidth, autoLogin and an old login time, so changes to
    // existing keys are compared as well as new keys.
    const std::string before = "[Setting]\nwinWidth=900\nautoLogin=0\nmemberLoginTime=19991231235959\n";
    const LocalTime time{2012, 3, 1, 9, 5, 7};
    struct Case {
        const char* name;
        const char* password;
        const char* externalId;
        const char* loginType;
        const char* autoLogin;
    };
    const Case cases[] = {
        {"remembered", "secret", "uid-77", "weixin", "1"},
        {"user name only", "", "", "", "0"},
        {"no autoLogin field", "secret", "", "qq", ""},
    };
    // Each case runs the three writers in turn on a fresh copy of before and keeps the resulting
    // bytes, then restores before and runs SaveSignIn; the two files must match exactly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(SettingFile(), before);
        AppSettings separate;
        // The results of the separate writers are not checked, because the third case's empty
        // autoLogin makes SaveAutoLogin refuse its write.
        SaveMember(separate, "zhangsan", c.password, c.externalId, c.loginType, m_paths);
        SaveLoginTime(time, m_paths);
        SaveAutoLogin(c.autoLogin, m_paths);
        const std::string expected = ReadFile(SettingFile());

        WriteFile(SettingFile(), before);
        AppSettings together;
        EXPECT_TRUE(
            SaveSignIn(together, {"zhangsan", c.password, c.externalId, c.loginType, time, c.autoLogin}, m_paths));
        EXPECT_EQ(ReadFile(SettingFile()), expected);
        EXPECT_EQ(together.memberUser, separate.memberUser);
        EXPECT_EQ(together.memberPass, separate.memberPass);
        EXPECT_EQ(together.memberUID, separate.memberUID);
        EXPECT_EQ(together.memberLoginType, separate.memberLoginType);
    }
}

// A value that cannot be stored keeps its old value and the result says so; the rest is written.
TEST_F(SettingsTest, SaveSignInRefusesALoginTypeThatWouldAddLines)
{
    WriteFile(SettingFile(), "[Setting]\nautoLogin=0\nmemberLoginType=qq\n");
    AppSettings settings;
    // The bad login type makes SaveSignIn return false, yet the user and the login time are still
    // written, and autoLogin stays "0".
    EXPECT_FALSE(SaveSignIn(settings, {"u", "p", "", "x\nautoLogin=1", LocalTime{2012, 3, 1, 9, 5, 7}, "0"}, m_paths));
    EXPECT_EQ(ReadAutoLogin(m_paths), "0");
    EXPECT_EQ(Stored("memberLoginType"), "qq");
    EXPECT_EQ(Stored("memberUser"), EncipherCredential("u"));
    EXPECT_EQ(Stored("memberLoginTime"), "20120301090507");
}

TEST_F(SettingsTest, SaveExitChoiceWritesOnlyNonEmptyValues)
{
    struct Case {
        const char* wantType;
        const char* tipAgain;
        std::optional<std::string> storedWant;
        std::optional<std::string> storedTip;
    };
    // Empty arguments are skipped rather than stored as empty, and the result is true when at
    // least one value was written.
    const Case cases[] = {
        {"1", "0", "1", "0"},
        {"2", "", "2", std::nullopt},
        {"", "1", std::nullopt, "1"},
        {"", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // The file is removed before each case so that a key left by an earlier case cannot be
        // found by Stored.
        std::filesystem::remove(SettingFile());
        const bool wrote = SaveExitChoice(c.wantType, c.tipAgain, m_paths);
        EXPECT_EQ(wrote, c.storedWant.has_value() || c.storedTip.has_value());
        EXPECT_EQ(Stored("wantType"), c.storedWant) << c.wantType << "/" << c.tipAgain;
        EXPECT_EQ(Stored("tipAgain"), c.storedTip) << c.wantType << "/" << c.tipAgain;
    }
}

TEST_F(SettingsTest, ThemeNameWriteBackNeverStoresAnEmptyName)
{
    WriteFile(SettingFile(), "[Setting]\ndefaultSkin=green\\\n");
    // An empty name is refused, and the stored skin stays as it was, trailing backslash included.
    EXPECT_FALSE(SaveThemeName("", m_paths));
    EXPECT_EQ(LoadSettings(m_paths).defaultSkin, "green\\");

    ASSERT_TRUE(SaveThemeName("black\\", m_paths));
    EXPECT_EQ(LoadSettings(m_paths).defaultSkin, "black\\");
    ASSERT_TRUE(SaveThemeName("blue", m_paths));
    EXPECT_EQ(LoadSettings(m_paths).defaultSkin, "blue");
}

// setting.ini holds credentials: every writer leaves it readable by its owner only.
TEST_F(SettingsTest, EveryWriterLeavesTheFileOwnerOnly)
{
    AppSettings settings;
    // Each writer is wrapped in a lambda so the loop can run them in turn against the same
    // starting file.
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"SaveMember", [&] { return SaveMember(settings, "u", "p", "i", "t", m_paths); }},
        {"SaveLoginTime",
         [&] {
             return SaveLoginTime(LocalTime{2012, 3, 1, 9, 5, 7}, m_paths);
         }},
        {"SaveAutoLogin", [&] { return SaveAutoLogin("1", m_paths); }},
        {"SaveExitChoice", [&] { return SaveExitChoice("1", "1", m_paths); }},
        {"SaveThemeName", [&] { return SaveThemeName("red\\", m_paths); }},
    };
    for (const auto& [name, write] : writers) {
        WriteFile(SettingFile(), "[Setting]\nwinWidth=900\n");
        // The file is first made readable by group and others, so the check below shows that the
        // writer itself narrows it to 0600.
        ASSERT_EQ(::chmod(SettingFile().c_str(), 0644), 0);
        ASSERT_TRUE(write()) << name;
        EXPECT_EQ(ModeOf(SettingFile()), 0600u) << name;
        // winWidth still reads 900, so each writer keeps the keys it does not set.
        EXPECT_EQ(LoadSettings(m_paths).winWidth, 900) << name;
    }
}

} // namespace
} // namespace telvara
