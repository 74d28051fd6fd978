// The operations of the main window, its dialogs and the tray that page commands and menu commands drive.
#pragma once

#include <string>

#include "mainwnd/logic/PageId.h"

namespace telvara {

enum class MessageBoxKind {
    Ok,
    YesNoQuestion,
};

// Timer ids of the main window: 0 closes the login dialog after a login, 1 is the idle watch.
inline constexpr int kLoginCloseTimer = 0;
inline constexpr int kLoginCloseDelayMs = 500;

class MainWindowActions {
public:
    virtual ~MainWindowActions() = default;

    virtual void MinimizeMain() = 0;
    virtual void MaximizeMain() = 0;
    virtual void RestoreMain() = 0;
    virtual bool IsMaximized() = 0;
    // The exit question; on Yes it shuts down and ends the process itself.
    virtual void ConfirmExit() = 0;
    // The release step every exit path runs before the process ends.
    virtual void Shutdown() = 0;
    virtual void ExitProcess(int code) = 0;
    virtual void AddTrayIcon() = 0;
    virtual void HideMainWindow() = 0;
    virtual void CheckForUpdate(bool userRequest) = 0;
    // The main page browser goes to the home page of the server list.
    virtual void NavigateHome() = 0;
    // An empty caption means the application's own title.
    virtual void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) = 0;
    virtual void StartTimer(int id, int milliseconds) = 0;

    // The dialogs are named by the page each hosts; the main page and its frame have none.
    virtual bool DialogHasWindow(PageId page) = 0;
    // The dialog's own cancel operation; only called while it has a window.
    virtual void CancelDialog(PageId page) = 0;
    virtual void ShowLoginDialogModal() = 0;
    virtual void ShowRegistrationDialog() = 0;
    virtual void CloseTipsPopup() = 0;

    virtual void PositionMainWindow(bool show) = 0;
    virtual void ShowMoreMenu() = 0;
    virtual void ShowIndexPage() = 0;
    virtual void ShowAboutDialog() = 0;
    virtual void CycleColourTheme() = 0;
};

} // namespace telvara
