// The main window's command ids (sprite buttons and menus) and the operation each one runs.
#pragma once

#include <optional>

#include "mainwnd/logic/MainWindowActions.h"

namespace telvara {

enum class AppCommand {
    ShowMoreMenu,
    Minimize,
    Maximize,
    Restore,
    ConfirmExit,
    ShowIndexPage,
    ShowAbout,
    CycleColourTheme,
    OpenLogin,
    CheckForUpdate,
    NoAction, // ids the window owns that do nothing here
};

// The command of an id, or none for an id that is not the main window's.
std::optional<AppCommand> FindAppCommand(int id);

// Runs the id's operation; false when the id is not the main window's.
bool DispatchAppCommand(int id, MainWindowActions& actions);

// Cancels the registration and login dialogs that have windows, in that order: the pages' close
// commands, and the first step of OpenLoginDialog.
void CloseDialogPages(MainWindowActions& actions);

// Closes the dialog pages, then shows the login dialog modally: the menu's "login" command and
// the main page's login button.
void OpenLoginDialog(MainWindowActions& actions);

} // namespace telvara
