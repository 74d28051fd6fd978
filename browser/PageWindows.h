// What the browser host needs of the windows that own page hosts (the main window's side).
#pragma once

#include <string>

namespace telvara {

class PageWindows {
public:
    virtual ~PageWindows() = default;
    // Positions and shows the main window and repaints its page (the error path at start-up).
    virtual void ShowMainWindow() = 0;
    // Ends the start-up page when it has a window.
    virtual void EndStartupPage() = 0;
    // A page's title reads like an error (IsErrorTitle); the windows decide where its error page
    // shows.
    virtual void OnErrorTitle(const std::string& title) = 0;
};

} // namespace telvara
