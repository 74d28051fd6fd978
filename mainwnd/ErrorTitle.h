// Where the error page for a page whose title reads like an error is shown.
#pragma once

#include <string>

#include "browser/BrowserContext.h"
#include "mainwnd/logic/DialogPages.h"

namespace telvara {

// Shows the local error page with the message for title (a title IsErrorTitle accepts): at
// start-up in the main page host, also showing the main window and ending the start-up page;
// else small in the login or registration dialog while it has a window; else in the main page
// host.
void ShowErrorForTitle(BrowserContext& context, DialogPages& dialogs, const std::string& title);

} // namespace telvara
