// What the login and registration pages are told once they are ready.
#include "dialogs/logic/PageReadySteps.h"

#include <gtest/gtest.h>

namespace telvara {
namespace {

// The three strings are, in order, the machine identifier and the values written after "sid" and
// "tid" in the trace lines.
const MachineIdentity kIdentity{"0A1B2C3D4E5F_1234ABCD1host00000000000", "S7", "T9"};

TEST(PageReadySteps, TraceLinesCarryTheIdentity)
{
    // Each line is the page's prefix, then the three identity fields with their fixed separators,
    // ending in a newline.
    EXPECT_EQ(LoginTraceLine(kIdentity),
              "login::::hardware======0A1B2C3D4E5F_1234ABCD1host00000000000,sid===S7,tid=T9\n");
    EXPECT_EQ(RegistrationTraceLine(kIdentity),
              "regedit::::hardware======0A1B2C3D4E5F_1234ABCD1host00000000000,sid===S7,tid=T9\n");
    // An empty identity still yields every separator, so the line's shape never depends on the
    // values.
    EXPECT_EQ(LoginTraceLine({}), "login::::hardware======,sid===,tid=\n");
}

TEST(PageReadySteps, LoginPageGetsTheAccountThenTheIdentity)
{
    // Quotes and a closing script tag pass through as one unchanged argument. These calls hold
    // plain values, not escaped script text.
    const auto calls = LoginReadyCalls({"张三", "p@ss\"'</script>", "1"}, kIdentity);
    const std::vector<ScriptCall> expected{
        {"SetUserInfor", {"张三", "p@ss\"'</script>", "1"}},
        {"SetLoginHW", {kIdentity.machineIdentifier, "S7", "T9"}},
    };
    // The account call comes before the identity call, and order matters to the equality.
    EXPECT_EQ(calls, expected);
}

TEST(PageReadySteps, EmptyUserNameSkipsTheAccountButNotTheIdentity)
{
    // Only an empty user name decides this: a stored password without a user name is not sent.
    const auto calls = LoginReadyCalls({"", "stale-password", "1"}, kIdentity);
    const std::vector<ScriptCall> expected{{"SetLoginHW", {kIdentity.machineIdentifier, "S7", "T9"}}};
    EXPECT_EQ(calls, expected);
}

TEST(PageReadySteps, RegistrationPageGetsOnlyTheIdentity)
{
    const std::vector<ScriptCall> expected{{"SetRegistHW", {kIdentity.machineIdentifier, "S7", "T9"}}};
    EXPECT_EQ(RegistrationReadyCalls(kIdentity), expected);
}

} // namespace
} // namespace telvara
