// The main window's operations that menu commands and page commands drive (MainWindowActions).
#pragma once

#include <functional>
#include <string>

#include "mainwnd/ClientState.h"
#include "mainwnd/FrameServices.h"
#include "mainwnd/MainDialogs.h"
#include "mainwnd/logic/MainWindowActions.h"
#include "platform/framework/CWnd.h"
#include "platform/locale/Translation.h"

namespace telvara {

class CAppWnd;

inline constexpr const char* kExitQuestion = TrNoop("真的想退出吗?");
inline constexpr const char* kExitCaption = TrNoop("提示信息");

// Acts on the main window, the dialogs it owns and the frame that holds it. A modal step asked
// for while a page command decides a navigation is posted to the window as a task and runs on
// the loop's next turn, so no nested loop runs inside the engine's policy decision.
class AppWndActions : public MainWindowActions {
public:
    AppWndActions(CAppWnd& window, MainDialogs& dialogs, ClientState& state)
        : m_window(window), m_dialogs(dialogs), m_state(state)
    {
    }

    // The frame gives its services before it creates the window; null is allowed in tests.
    void SetFrameServices(FrameServices* services) { m_frame = services; }

    void MinimizeMain() override;
    void MaximizeMain() override;
    void RestoreMain() override;
    bool IsMaximized() override;
    void ConfirmExit() override;
    void Shutdown() override;
    void ExitProcess(int code) override;
    void AddTrayIcon() override;
    void HideMainWindow() override;
    void CheckForUpdate(bool userRequest) override;
    void NavigateHome() override;
    void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) override;
    void StartTimer(int id, int milliseconds) override;
    bool DialogHasWindow(PageId page) override;
    void CancelDialog(PageId page) override;
    void ShowLoginDialogModal() override;
    void ShowRegistrationDialog() override;
    void CloseTipsPopup() override;
    void PositionMainWindow(bool show) override;
    void ShowMoreMenu() override;
    void ShowIndexPage() override;
    void ShowAboutDialog() override;
    void CycleColourTheme() override;

private:
    // Posts step to the window when a page command is deciding a navigation; false when the
    // caller should run it now.
    bool DeferWhileDeciding(std::function<void()> step);

    CAppWnd& m_window;
    MainDialogs& m_dialogs;
    ClientState& m_state;
    FrameServices* m_frame = nullptr;
};

} // namespace telvara
