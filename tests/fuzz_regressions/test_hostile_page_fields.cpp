// A hostile login page: script text and line breaks in every hidden field of "$LOGIN_OK" travel
// to the page as plain argument values and never add keys to setting.ini.
#include "config/CredentialCipher.h"
#include "platform/files/IniDocument.h"
#include "tests/mainwnd_logic/ProtocolFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace telvara::testing {
namespace {

using ::testing::ElementsAre;

const std::string kUser = "'); alert(1); //\nautoLogin=1";
const std::string kPassword = "</script><script>alert(2)</script>\u2028";
const std::string kExternalId = "\"+alert(3)+\"\r\n[Setting]\r\nwinWidth=1";
const std::string kAutoLogin = "1\r\n[Setting]\r\nmemberUser=EVIL";
const std::string kLoginType = "qq\nwinWidth=1";

class HostileLoginPage : public ProtocolTest {
protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        WriteFile(paths.SettingFile(),
                  "[Setting]\nmemberUser=" + EncipherCredential("old") + "\nautoLogin=0\nwinWidth=900\n");
        settings = LoadSettings(paths);
        const PageId login = PageId::LoginPage;
        pages.SetField(login, "hidLoginFlag", "2");
        pages.SetField(login, "hidUserName", kUser);
        pages.SetField(login, "hidUserPass", kPassword);
        pages.SetField(login, "hidRember", "1");
        pages.SetField(login, "hidAutoLogin", kAutoLogin);
        pages.SetField(login, "hidThirdUID", kExternalId);
        pages.SetField(login, "hidAccountLoginType", kLoginType);
    }

    // The lines of setting.ini that start with text.
    std::vector<std::string> LinesStartingWith(const std::string& text) const
    {
        std::istringstream file(ReadFile(paths.SettingFile()));
        std::vector<std::string> found;
        for (std::string line; std::getline(file, line);) {
            if (line.starts_with(text))
                found.push_back(line);
        }
        return found;
    }
};

TEST_F(HostileLoginPage, FieldsReachThePageAsWholeArguments)
{
    ASSERT_TRUE(Navigate(MakeProtocol(), "http://127.0.0.1/$LOGIN_OK"));

    const auto index = pages.CallsOf("LoadVXIndex");
    ASSERT_EQ(index.size(), 1u);
    EXPECT_THAT(index[0].arguments, ElementsAre("1", kExternalId, kUser));
    const auto info = pages.CallsOf("SetMainLoginInfo");
    ASSERT_EQ(info.size(), 1u);
    ASSERT_EQ(info[0].arguments.size(), 8u);
    EXPECT_EQ(info[0].arguments[0], kUser);
    EXPECT_EQ(info[0].arguments[1], kPassword);
}

TEST_F(HostileLoginPage, LineBreaksInFieldsAddNoKeysToTheSettings)
{
    Navigate(MakeProtocol(), "$LOGIN_OK");

    EXPECT_THAT(LinesStartingWith("["), ElementsAre("[Setting]"));
    EXPECT_THAT(LinesStartingWith("winWidth="), ElementsAre("winWidth=900"));
    EXPECT_THAT(LinesStartingWith("autoLogin="), ElementsAre("autoLogin=0"));
    EXPECT_EQ(LinesStartingWith("memberUser=").size(), 1u);
    EXPECT_TRUE(LinesStartingWith("memberUser=EVIL").empty());

    // Enciphered values hold any bytes: the user name comes back whole after a restart.
    const AppSettings reloaded = LoadSettings(paths);
    EXPECT_EQ(reloaded.memberUser, kUser);
    EXPECT_EQ(reloaded.winWidth, 900);
    EXPECT_EQ(ReadAutoLogin(paths), "0");
}

} // namespace
} // namespace telvara::testing
