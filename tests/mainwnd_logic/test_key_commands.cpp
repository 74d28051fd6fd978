// Tests of the main window's keys for its caption commands.
#include <gtest/gtest.h>

#include "mainwnd/logic/AppCommandTable.h"
#include "mainwnd/logic/KeyCommands.h"
#include "platform/framework/MessageIds.h"

namespace telvara {
namespace {

// A chord's fields after the key read as Alt, Shift and Control, as the ShiftF10 and ControlF10
// cases show.
struct KeyCase {
    const char* name;
    KeyChord chord;
    std::optional<KeyCommand> command;
};

class KeyCommandCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyCommandCases, MapToTheirCommand)
{
    // Only a plain F10 and Alt with F9, F10, F4 or Home map to a command. An extra Shift, a
    // Control in place of Alt, or a missing Alt gives no command.
    EXPECT_EQ(KeyCommandOf(GetParam().chord), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyCommandCases,
    ::testing::Values(KeyCase{"F10", {VK_F10}, KeyCommand::MoreMenu},
                      KeyCase{"AltF9", {VK_F9, true}, KeyCommand::Minimize},
                      KeyCase{"AltF10", {VK_F10, true}, KeyCommand::MaximizeOrRestore},
                      KeyCase{"AltF4", {VK_F4, true}, KeyCommand::Close},
                      KeyCase{"AltHome", {VK_HOME, true}, KeyCommand::HomeTab},
                      // Shift+F10 stays the frame menu's; other modifiers and plain keys are the page's.
                      KeyCase{"ShiftF10", {VK_F10, false, true}, std::nullopt},
                      KeyCase{"ControlF10", {VK_F10, false, false, true}, std::nullopt},
                      KeyCase{"AltShiftF4", {VK_F4, true, true}, std::nullopt}, KeyCase{"F9", {VK_F9}, std::nullopt},
                      KeyCase{"F4", {VK_F4}, std::nullopt}, KeyCase{"Home", {VK_HOME}, std::nullopt},
                      KeyCase{"F5", {VK_F5}, std::nullopt}, KeyCase{"AltD", {'D', true}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyCommands, EachSendsTheCommandItsCaptionButtonSends)
{
    EXPECT_EQ(FindAppCommand(KeyCommandId(KeyCommand::MoreMenu, false)), AppCommand::ShowMoreMenu);
    EXPECT_EQ(FindAppCommand(KeyCommandId(KeyCommand::Minimize, false)), AppCommand::Minimize);
    EXPECT_EQ(FindAppCommand(KeyCommandId(KeyCommand::MaximizeOrRestore, false)), AppCommand::Maximize);
    // The boolean is tested only for MaximizeOrRestore, where true selects the restore command
    // instead of the maximize one.
    EXPECT_EQ(FindAppCommand(KeyCommandId(KeyCommand::MaximizeOrRestore, true)), AppCommand::Restore);
    EXPECT_EQ(FindAppCommand(KeyCommandId(KeyCommand::Close, false)), AppCommand::ConfirmExit);
    EXPECT_EQ(FindAppCommand(KeyCommandId(KeyCommand::HomeTab, false)), AppCommand::ShowIndexPage);
}

TEST(KeyCommands, TheHelpNamesEveryKeyTheTableAnswers)
{
    // Each command's keys must appear padded by two spaces before and one after.
    const std::string help = KeyCommandHelp();
    for (KeyCommand command : {KeyCommand::MoreMenu, KeyCommand::Minimize, KeyCommand::MaximizeOrRestore,
                               KeyCommand::Close, KeyCommand::HomeTab}) {
        const std::string keys(KeyCommandKeys(command));
        EXPECT_NE(help.find("  " + keys + " "), std::string::npos) << keys;
    }
    // rfind with position 0 succeeds only at 0, so the help must begin with the F10 line.
    EXPECT_EQ(help.rfind("  F10                  the more-functions menu\n", 0), 0u) << help;
}

} // namespace
} // namespace telvara
