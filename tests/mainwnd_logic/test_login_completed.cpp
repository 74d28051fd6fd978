// "$LOGIN_OK": the fields read, setting.ini afterwards (deciphered), and the main page's answers.
#include "mainwnd/logic/PageCommandProtocol.h"

#include "config/CredentialCipher.h"
#include "platform/files/IniDocument.h"
#include "tests/mainwnd_logic/ProtocolFixture.h"

#include <gmock/gmock.h>

namespace telvara {
namespace {

using ::testing::ElementsAre;
using testing::ProtocolTest;
using testing::ScriptCall;

class LoginCompletedTest : public ProtocolTest {
protected:
    void SetUp() override
    {
        // The settings file is written with CRLF lines and the credentials enciphered. winWidth
        // and the earlier login time let later checks tell kept entries from rewritten ones.
        ProtocolTest::SetUp();
        // A previous session remembered another account and a login time.
        testing::WriteFile(paths.SettingFile(), "[Setting]\r\nmemberUser=" + EncipherCredential("old") +
                                                    "\r\n"
                                                    "memberPass=" +
                                                    EncipherCredential("oldpass") +
                                                    "\r\n"
                                                    "memberLoginType=qq\r\nmemberLoginTime=20230101120000\r\n"
                                                    "autoLogin=0\r\nwinWidth=900\r\n");
        // The settings are reloaded so that the in-memory copy matches the file just written.
        settings = LoadSettings(paths);
    }

    // Sets the seven hidden fields read by the completion handler on the given page; only the flag
    // and the remember value vary.
    void FillLoginPage(PageId page, const std::string& flag, const std::string& remember)
    {
        pages.SetField(page, "hidLoginFlag", flag);
        pages.SetField(page, "hidUserName", "张三");
        pages.SetField(page, "hidUserPass", "p@ss 1");
        pages.SetField(page, "hidRember", remember);
        pages.SetField(page, "hidAutoLogin", "1");
        pages.SetField(page, "hidThirdUID", "wx77");
        pages.SetField(page, "hidAccountLoginType", "weixin");
    }

    std::string Stored(std::string_view key) const
    {
        // Re-reads the file from disk for each lookup. A missing key comes back as "<absent>", so
        // it differs from an empty value.
        const auto document = profile::IniDocument::Load(paths.SettingFile());
        return std::string(document.Find("Setting", key).value_or("<absent>"));
    }
};

TEST_F(LoginCompletedTest, RememberedAccountIsStoredEncipheredAndSentToTheMainPage)
{
    FillLoginPage(PageId::LoginPage, "2", "1");
    EXPECT_TRUE(Navigate(MakeProtocol(), "http://127.0.0.1/$LOGIN_OK"));

    using Read = std::pair<PageId, std::string>;
    const PageId login = PageId::LoginPage;
    // The seven fields are read from the login page, in this order.
    EXPECT_THAT(pages.reads,
                ElementsAre(Read{login, "hidLoginFlag"}, Read{login, "hidUserName"}, Read{login, "hidUserPass"},
                            Read{login, "hidRember"}, Read{login, "hidAutoLogin"}, Read{login, "hidThirdUID"},
                            Read{login, "hidAccountLoginType"}));

    EXPECT_EQ(DecipherCredential(Stored("memberUser")), "张三");
    EXPECT_EQ(DecipherCredential(Stored("memberPass")), "p@ss 1");
    EXPECT_EQ(DecipherCredential(Stored("memberUID")), "wx77");
    // The stored password must differ from the plain text, so it is not written in the clear.
    EXPECT_NE(Stored("memberPass"), "p@ss 1");
    EXPECT_EQ(Stored("memberLoginType"), "weixin");
    // The file gets a new login time, yet SetMainLoginInfo below still receives the earlier
    // 20230101120000.
    EXPECT_EQ(Stored("memberLoginTime"), "20240309080507");
    EXPECT_EQ(Stored("autoLogin"), "1");
    // Keys that the handler does not write, such as winWidth, keep their earlier values.
    EXPECT_EQ(Stored("winWidth"), "900");

    EXPECT_THAT(window.actions, ElementsAre("StartTimer(0,500)"));
    // LoadVXIndex gets the flag-derived value ("1" for flag 2), the UID and the user name.
    // SetMainLoginInfo then gets the user, password, remember and auto-login values, the three
    // fixture ids, and the earlier login time.
    EXPECT_THAT(pages.calls, ElementsAre(ScriptCall{PageId::MainPage, "LoadVXIndex", {"1", "wx77", "张三"}},
                                         ScriptCall{PageId::MainPage,
                                                    "SetMainLoginInfo",
                                                    {"张三", "p@ss 1", "1", "1", testing::kMachineId, testing::kSid,
                                                     testing::kTid, "20230101120000"}}));
}

// The keyring is told of a sign-in once setting.ini holds it, for remembered and forgotten ones.
TEST_F(LoginCompletedTest, TheKeyringIsToldOnceTheSignInIsStored)
{
    for (const char* remember : {"1", "0"}) {
        SCOPED_TRACE(remember);
        std::vector<std::string> seen;
        // The hook reads the file and settings.memberPass at the moment it is called, so its
        // record proves both were already updated. A single element shows it ran once per
        // navigation.
        hooks.accountSaved = [&] {
            seen.push_back(DecipherCredential(Stored("memberUser")) + "|" + settings.memberPass);
        };
        FillLoginPage(PageId::LoginPage, "2", remember);
        EXPECT_TRUE(Navigate(MakeProtocol(), "http://127.0.0.1/$LOGIN_OK"));
        EXPECT_THAT(seen, ElementsAre(std::string("张三|") + (remember[0] == '1' ? "p@ss 1" : "")));
    }
}

TEST_F(LoginCompletedTest, ForgottenAccountKeepsOnlyTheUserName)
{
    // Flag 1 with remember 0: only the user name survives. The password, UID and login type are
    // emptied both on disk and in memory, and the main page gets an empty password and a remember
    // value of "0".
    FillLoginPage(PageId::LoginPage, "1", "0");
    Navigate(MakeProtocol(), "$LOGIN_OK");

    EXPECT_EQ(DecipherCredential(Stored("memberUser")), "张三");
    EXPECT_EQ(Stored("memberPass"), "");
    EXPECT_EQ(Stored("memberUID"), "");
    EXPECT_EQ(Stored("memberLoginType"), "");
    EXPECT_EQ(settings.memberPass, "");
    EXPECT_EQ(settings.memberUID, "");
    EXPECT_EQ(settings.memberLoginType, "");
    EXPECT_THAT(pages.calls, ElementsAre(ScriptCall{PageId::MainPage, "LoadVXIndex", {"0", "wx77", "张三"}},
                                         ScriptCall{PageId::MainPage,
                                                    "SetMainLoginInfo",
                                                    {"张三", "", "0", "1", testing::kMachineId, testing::kSid,
                                                     testing::kTid, "20230101120000"}}));
}

TEST_F(LoginCompletedTest, LoginFlagGivesLoadVXIndexItsFirstArgument)
{
    const struct {
        const char* flag;
        const char* expected;
    } cases[] = {{"2", "1"}, {" +2", "1"}, {"2abc", "1"}, {"1", "0"}, {"0", "0"}, {"", "0"}, {"-2", "0"}, {"22", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        // The pages fake is reset for each case, so that CallsOf sees only this navigation's
        // calls.
        pages = {};
        FillLoginPage(PageId::LoginPage, c.flag, "1");
        Navigate(MakeProtocol(), "$LOGIN_OK");
        const auto loads = pages.CallsOf("LoadVXIndex");
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].arguments[0], c.expected);
    }
}

TEST_F(LoginCompletedTest, MainPageVariantReadsTheMainPage)
{
    FillLoginPage(PageId::MainPage, "2", "1");
    // The _MF suffix makes all seven reads come from the main page instead of the login page.
    Navigate(MakeProtocol(), "http://127.0.0.1/$LOGIN_OK_MF");
    ASSERT_EQ(pages.reads.size(), 7u);
    for (const auto& read : pages.reads)
        EXPECT_EQ(read.first, PageId::MainPage);
    EXPECT_EQ(DecipherCredential(Stored("memberPass")), "p@ss 1");
}

TEST_F(LoginCompletedTest, EmptyAutoLoginKeepsTheStoredValue)
{
    FillLoginPage(PageId::LoginPage, "2", "1");
    pages.SetField(PageId::LoginPage, "hidAutoLogin", "");
    Navigate(MakeProtocol(), "$LOGIN_OK");
    // An empty hidAutoLogin leaves SetUp's stored 0 in place, and that stored value is what the
    // main page receives.
    EXPECT_EQ(Stored("autoLogin"), "0");
    const auto info = pages.CallsOf("SetMainLoginInfo");
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info[0].arguments[3], "0");
}

TEST_F(LoginCompletedTest, RememberedExternalAccountWithoutPasswordStillCountsAsRemembered)
{
    FillLoginPage(PageId::LoginPage, "2", "1");
    pages.SetField(PageId::LoginPage, "hidUserPass", "");
    pages.SetField(PageId::LoginPage, "hidAccountLoginType", "");
    Navigate(MakeProtocol(), "$LOGIN_OK");
    const auto info = pages.CallsOf("SetMainLoginInfo");
    ASSERT_EQ(info.size(), 1u);
    // With no password and no login type, the remember argument still stays "1".
    EXPECT_EQ(info[0].arguments[2], "1");
}

} // namespace
} // namespace telvara
