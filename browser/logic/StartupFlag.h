// The start-up flag: set until the main window has shown its first page.
#pragma once

namespace telvara {

// True at program start; cleared by the main window's first page-ready handling and by the
// error-title check when it shows the main window with an error page.
bool IsStartingUp();
void SetStartingUp(bool startingUp);

} // namespace telvara
