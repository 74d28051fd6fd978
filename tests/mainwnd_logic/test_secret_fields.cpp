// Tests of which page fields are secrets, and of their trace form in the protocol's lines.
#include "mainwnd/logic/SecretFields.h"

#include "mainwnd/logic/CredentialPacking.h"

#include "tests/mainwnd_logic/ProtocolFixture.h"

#include <gmock/gmock.h>

namespace telvara::testing {
namespace {

using ::testing::ElementsAre;

TEST(SecretFields, PasswordFieldsAndPasswordInputsAreSecrets)
{
    struct Case {
        const char* name;
        bool passwordInput;
        bool secret;
    };
    for (Case c : {Case{"hidUserPass", false, true}, Case{"hidThirdUPass", false, true},
                   Case{"hidUserPass", true, true}, Case{"hidThirdUID", true, true}, Case{"hidUserName", true, true},
                   Case{"hidThirdUID", false, false}, Case{"hidThirdURL", false, false},
                   Case{"hiduserpass", false, false}, Case{"hidUserPass2", false, false}, Case{"", false, false}}) {
        const FormField field{"value-7", c.passwordInput};
        EXPECT_EQ(IsSecretField(c.name, field), c.secret) << c.name << " " << c.passwordInput;
        EXPECT_EQ(FieldTraceText(c.name, field).Shown(), c.secret ? "******(7)" : "value-7")
            << c.name << " " << c.passwordInput;
    }
}

// A page may keep any field in a password input; the check's line masks it wherever it stands.
TEST_F(ProtocolTest, ExternalLoginCheckMasksFieldsOfPasswordInputs)
{
    pages.SetField(PageId::MainPage, "hidThirdURL", "https://acct.example/cb");
    pages.SetField(PageId::MainPage, "hidThirdUID", "wx_8812", true);
    pages.SetField(PageId::MainPage, "hidThirdUPass", "", false);
    Navigate(MakeProtocol(), "http://127.0.0.1/$THIRD_BTN_LOGINCHECK_MF");
    ASSERT_EQ(consoleLines.size(), 3u);
    EXPECT_EQ(consoleLines[0], "https://acct.example/cb|******(7)|******(0)");
    ASSERT_EQ(pages.calls.size(), 1u);
    EXPECT_THAT(pages.calls[0].arguments, ElementsAre(PackCredential("wx_8812")))
        << "the page gets the credential itself";
}

} // namespace
} // namespace telvara::testing
