// The error-title check: a page whose title reads like an error is replaced by an error page.
#pragma once

#include <string>

#include "browser/BrowserContext.h"

namespace telvara {

// False when the title holds no error word. Otherwise shows the local error page with the
// message for the title, and returns true: at start-up in the main page host, also showing the
// main window and ending the start-up page; else small in the login or registration dialog
// while it has a window; else in the main page host.
bool ShowErrorForTitle(BrowserContext& context, const std::string& title);

} // namespace telvara
