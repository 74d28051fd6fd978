// The main window's command ids and the operations they run.
#include "mainwnd/logic/AppCommandTable.h"

#include "tests/mainwnd_logic/Fakes.h"

#include <gmock/gmock.h>

namespace telvara {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

// Each listed id must be taken and must produce exactly the listed actions. Several ids share one
// operation: 400 and 7000 both open the more menu. 32785 and 32834 are taken but run nothing.
TEST(AppCommandTable, EveryIdRunsItsOperation)
{
    const struct {
        int id;
        Strings actions;
    } cases[] = {
        {400, {"ShowMoreMenu"}},
        {7000, {"ShowMoreMenu"}},
        {401, {"MinimizeMain"}},
        {7001, {"MinimizeMain"}},
        {402, {"MaximizeMain"}},
        {7002, {"MaximizeMain"}},
        {403, {"RestoreMain"}},
        {7003, {"RestoreMain"}},
        {404, {"ConfirmExit"}},
        {7004, {"ConfirmExit"}},
        {32830, {"ConfirmExit"}},
        {7005, {"ShowIndexPage"}},
        {32783, {"ShowAboutDialog"}},
        {32796, {"ShowAboutDialog"}},
        {32788, {"CycleColourTheme"}},
        {32818, {"ShowLoginDialogModal"}},
        {32832, {"CheckForUpdate(1)"}},
        {32785, {}},
        {32834, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh FakeWindow for each id keeps one case's actions out of the next case.
        testing::FakeWindow window;
        EXPECT_TRUE(DispatchAppCommand(c.id, window));
        EXPECT_EQ(window.actions, c.actions);
    }
}

TEST(AppCommandTable, ForeignIdsAreNotTaken)
{
    // Ids right beside taken ones (405, 6999, 7006, 32784), plus 0 and -1, must be refused by both
    // lookups and run nothing.
    for (int id : {0, 405, 6999, 7006, 32784, 32813, -1}) {
        SCOPED_TRACE(id);
        testing::FakeWindow window;
        EXPECT_FALSE(DispatchAppCommand(id, window));
        EXPECT_FALSE(FindAppCommand(id));
        EXPECT_THAT(window.actions, IsEmpty());
    }
}

TEST(AppCommandTable, LoginCommandClosesOpenDialogsFirst)
{
    testing::FakeWindow window;
    // With the login, registration and tips dialogs all open, 32818 cancels registration, then
    // login, before showing the modal login dialog. The tips dialog is left open.
    window.withWindow = {PageId::LoginPage, PageId::RegistrationPage, PageId::TipsPage};
    DispatchAppCommand(32818, window);
    EXPECT_THAT(window.actions,
                ElementsAre("CancelDialog(Registration)", "CancelDialog(Login)", "ShowLoginDialogModal"));
}

} // namespace
} // namespace telvara
