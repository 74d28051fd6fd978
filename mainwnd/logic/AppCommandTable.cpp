// The main window's command ids (sprite buttons and menus) and the operation each one runs.
#include "mainwnd/logic/AppCommandTable.h"

#include <array>

namespace telvara {

namespace {

// One id and its command; several rows may share a command.
struct AppCommandRow {
    int id;
    AppCommand command;
};

// Commands come with several ids; for example, 400 and 7000 both give ShowMoreMenu. FindAppCommand
// scans in order, so the first row with an id wins. NoAction rows still claim their ids.
constexpr std::array kRows{
    AppCommandRow{400, AppCommand::ShowMoreMenu},
    AppCommandRow{7000, AppCommand::ShowMoreMenu},
    AppCommandRow{401, AppCommand::Minimize},
    AppCommandRow{7001, AppCommand::Minimize},
    AppCommandRow{402, AppCommand::Maximize},
    AppCommandRow{7002, AppCommand::Maximize},
    AppCommandRow{403, AppCommand::Restore},
    AppCommandRow{7003, AppCommand::Restore},
    AppCommandRow{404, AppCommand::ConfirmExit},
    AppCommandRow{7004, AppCommand::ConfirmExit},
    AppCommandRow{32830, AppCommand::ConfirmExit},
    AppCommandRow{7005, AppCommand::ShowIndexPage},
    AppCommandRow{32783, AppCommand::ShowAbout},
    AppCommandRow{32796, AppCommand::ShowAbout},
    AppCommandRow{32788, AppCommand::CycleColourTheme},
    AppCommandRow{32818, AppCommand::OpenLogin},
    AppCommandRow{32832, AppCommand::CheckForUpdate},
    AppCommandRow{32785, AppCommand::NoAction},
    AppCommandRow{32834, AppCommand::NoAction},
};

// Each command maps to one call. OpenLogin instead goes through OpenLoginDialog so that the dialog
// pages are closed first. CheckForUpdate passes true.
void Run(AppCommand command, MainWindowActions& actions)
{
    switch (command) {
    case AppCommand::ShowMoreMenu: return actions.ShowMoreMenu();
    case AppCommand::Minimize: return actions.MinimizeMain();
    case AppCommand::Maximize: return actions.MaximizeMain();
    case AppCommand::Restore: return actions.RestoreMain();
    case AppCommand::ConfirmExit: return actions.ConfirmExit();
    case AppCommand::ShowIndexPage: return actions.ShowIndexPage();
    case AppCommand::ShowAbout: return actions.ShowAboutDialog();
    case AppCommand::CycleColourTheme: return actions.CycleColourTheme();
    case AppCommand::OpenLogin: return OpenLoginDialog(actions);
    case AppCommand::CheckForUpdate: return actions.CheckForUpdate(true);
    case AppCommand::NoAction: return;
    }
}

} // namespace

std::optional<AppCommand> FindAppCommand(int id)
{
    // A linear scan of the 19 rows; an id in none of them gives nullopt.
    for (const AppCommandRow& row : kRows) {
        if (row.id == id)
            return row.command;
    }
    return std::nullopt;
}

bool DispatchAppCommand(int id, MainWindowActions& actions)
{
    const auto command = FindAppCommand(id);
    // Only unknown ids return false. NoAction ids return true with nothing run, so they still
    // count as the window's ids.
    if (!command)
        return false;
    Run(*command, actions);
    return true;
}

void CloseDialogPages(MainWindowActions& actions)
{
    // Each dialog is cancelled only while it has a window, so a dialog that was never shown, or is
    // already closed, is not cancelled.
    if (actions.DialogHasWindow(PageId::RegistrationPage))
        actions.CancelDialog(PageId::RegistrationPage);
    if (actions.DialogHasWindow(PageId::LoginPage))
        actions.CancelDialog(PageId::LoginPage);
}

void OpenLoginDialog(MainWindowActions& actions)
{
    // Closing the pages first means the modal login opens with no registration or earlier login
    // dialog still up.
    CloseDialogPages(actions);
    actions.ShowLoginDialogModal();
}

} // namespace telvara
