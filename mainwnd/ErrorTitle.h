// Where the error page for a page whose title reads like an error is shown.
#pragma once

#include <string>

#include "browser/BrowserContext.h"
#include "mainwnd/logic/DialogPages.h"

namespace telvara {

// Traced before the title when an error title is raised at start-up: the log has always carried
// this line, and the tests match it.
inline constexpr char kStartupErrorTitleTrace[] = "还是启动窗口::::>>>>>>>>";

// Shows the local error page with the message for title (a title IsErrorTitle accepts): at
// start-up in the main page host, also showing the main window and ending the start-up page;
// else small in the login or registration dialog while it has a window; else in the main page
// host.
void ShowErrorForTitle(BrowserContext& context, DialogPages& dialogs, const std::string& title);

} // namespace telvara
