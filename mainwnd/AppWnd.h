// CAppWnd: the main application window, the child that fills the frame and holds the browser.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "browser/BrowserContext.h"
#include "browser/PageReadyHandler.h"
#include "browser/PageWindows.h"
#include "dialogs/DlgStockPage.h"
#include "dialogs/DlgZcglq.h"
#include "dialogs/SplashPage.h"
#include "dialogs/TipsPopup.h"
#include "mainwnd/AppWndPageBridge.h"
#include "mainwnd/CaptionSkin.h"
#include "mainwnd/ClientState.h"
#include "mainwnd/FrameServices.h"
#include "mainwnd/UpdateLauncher.h"
#include "mainwnd/logic/ColourTheme.h"
#include "mainwnd/logic/InputFilter.h"
#include "mainwnd/logic/MainWindowActions.h"
#include "mainwnd/logic/PageCommandProtocol.h"
#include "mainwnd/logic/PageReadyRouter.h"
#include "mainwnd/logic/WorkArea.h"
#include "platform/framework/CWnd.h"

namespace telvara {

// Timer ids of the main application window.
// Timer 0 (kLoginCloseTimer) closes the login page dialog after a login; timer 1 is the idle watch.
inline constexpr UINT_PTR kIdleWatchTimer = 1;
// Ends the start-up page when the main page never becomes known, so the window still shows.
inline constexpr UINT_PTR kStartupTimeoutTimer = 2;
inline constexpr UINT kStartupTimeoutMs = 30000;
inline constexpr UINT kIdleWatchPeriodMs = 1000;
inline constexpr UINT kLoginClosePeriodMs = 500;

// Commands this window answers for the frame and its menus.
inline constexpr UINT ID_SKIN_RESTORE = 403;
inline constexpr UINT ID_SKIN_RESTORE_ALT = 7003;

// A modal step a page command asked for, run once the navigation decision is over.
inline constexpr UINT WM_DEFERRED_ACTION = WM_USER + 200;
// Tells the main page its size once a resize is over.
inline constexpr UINT WM_PAGE_SIZE = WM_USER + 201;

inline constexpr const char* kExitQuestion = "真的想退出吗?";
inline constexpr const char* kExitCaption = "提示信息";
// The notice a user sees shortly after signing in: the home server's tips page.
inline constexpr const char* kTipsPagePath = "/tips.html";

class CAppWnd : public CWnd,
                public PageReadyHandler,
                public PageWindows,
                public MainWindowActions,
                private PageReadySteps {
public:
    // Starts idle watching for the GUI thread. Without an idle source (no display or no
    // screen-saver extension) the window still works and the user counts as always active.
    explicit CAppWnd(ClientState& state);
    ~CAppWnd() override;

    // The frame gives its services before it creates this window; null is allowed in tests.
    void SetFrameServices(FrameServices* services) { m_frame = services; }
    // Shared by every page host of the program; it outlives the dialogs this window holds.
    BrowserContext& Browsers() { return m_browsers; }

    // Starts the updater (ending one still held); user tells whether the user asked.
    void CheckForUpdate(bool userRequest) override;
    // The release step every exit path runs: tips window, timer 1, idle watching, the updater.
    void Shutdown() override;
    void MaximizeMain() override;
    // Shows the main frame in its normal state (also the tray's "show main window").
    void RestoreMain() override;
    void MinimizeMain() override;
    bool IsMaximized() override { return m_maximized; }
    void ConfirmExit() override;
    void ShowMoreMenu() override;
    void ShowIndexPage() override;
    void ShowAboutDialog() override;
    void CycleColourTheme() override;
    // Starts timer 0, which ends the login page dialog half a second later.
    void StartLoginCloseTimer();
    // Runs the start-up page modally until the main page is known (or the page fails).
    void RunStartupPage();
    // The external-account record another process sent; refused unless it has 104 bytes.
    HandoffOutcome ReceiveHandoff(std::span<const std::uint8_t> record);

    // The browser host's side.
    void OnDocumentReady(BrowserEventSink& sink) override;
    BrowserEventSink* DialogSink(PageId page) override;
    bool DialogHasWindow(PageId page) override;
    void ShowMainWindow() override;
    void EndStartupPage() override;

    bool PreTranslateMessage(Message& message) override;
    // The command table of the sprite buttons and menus first, then the message map.
    bool OnCmdMsg(UINT id) override;

    // Parts for the program's own diagnostics and tests.
    CDlgStockPage& LoginDialog() { return m_login; }
    CDlgZcglq& RegistrationDialog() { return m_register; }
    CSplashPage& StartupPage() { return m_splash; }
    TipsPopup& Tips() { return m_tips; }
    CaptionSkin& SkinView() { return m_skin; }
    PageCommandProtocol& Protocol() { return m_protocol; }
    int SelectedButton() const { return m_selectedButton; }
    unsigned HandoffCount() const { return m_handoffCount; }
    unsigned FrameMoveCount() const { return m_frameMoveCount; }
    bool IsIdleWatchAvailable() const { return m_idleAvailable; }
    const UpdateLauncher& Updater() const { return m_updater; }
    std::int32_t IdleThresholdMinutes() const { return m_idleThresholdMinutes; }

    DECLARE_MESSAGE_MAP()

protected:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM size);
    LRESULT OnTimer(WPARAM id, LPARAM);
    LRESULT OnExternalHandoff(WPARAM size, LPARAM record);
    LRESULT OnDeferredAction(WPARAM action, LPARAM);
    LRESULT OnPageSize(WPARAM, LPARAM);

private:
    enum class DeferredAction : WPARAM { ConfirmExit, LoginDialog, RegistrationDialog, AboutDialog, MessageBox };

    // MainWindowActions that only the page protocol uses.
    void ExitProcess(int code) override;
    void AddTrayIcon() override;
    void HideMainWindow() override;
    void NavigateHome() override;
    void ShowMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) override;
    void StartTimer(int id, int milliseconds) override;
    bool DialogHasWindow(MainDialog dialog) override;
    void CancelDialog(MainDialog dialog) override;
    void ShowLoginDialogModal() override;
    void ShowRegistrationDialog() override;
    void CloseTipsPopup() override;
    void PositionMainWindow(bool show) override;

    // PageReadySteps.
    bool StartupPageShown() override;
    void ShowStartupPage() override;
    bool LoginPageWaiting() override;
    void OnLoginPageReady() override;
    bool RegisterPageWaiting() override;
    void OnRegisterPageReady() override;
    bool TipsPageWaiting() override;
    void OnTipsPageReady() override;
    void RunKnownPageStep() override;

    void SetUpBrowsers();
    void SetUpDialogs();
    void LayoutFrameSkin(int cx, int cy);
    void RequestPageSize();
    void SetMoveCursor(bool shown);
    void FitFrameToWorkArea();
    void ToggleZoomButtons();
    void OpenTipsPage();
    // Runs action now, or after the current navigation decision when a page command asked.
    bool DeferWhileDeciding(DeferredAction action);
    InputEvent DescribeInput(const Message& message) const;
    FilterState CurrentFilterState(const InputEvent& event, const Message& message);
    bool StartFrameMove(bool sizeAllCursor);
    void TraceIdleTime();

    ClientState& m_state;
    BrowserContext m_browsers;
    AppWndPageBridge m_pages{m_browsers};
    CDlgStockPage m_login;
    CDlgZcglq m_register;
    CSplashPage m_splash;
    TipsPopup m_tips;
    CaptionSkin m_skin;
    PageCommandProtocol m_protocol;
    FrameServices* m_frame = nullptr;
    UpdateLauncher m_updater;
    ColourThemeCycle m_themes;
    std::optional<RECT> m_placeBeforeMaximize;
    bool m_maximized = false;
    int m_selectedButton = 0;
    bool m_idleAvailable = false;
    bool m_shutDown = false;
    bool m_pageSizePending = false;
    bool m_moveCursorShown = false;
    std::string m_deferredMessage;
    std::int32_t m_idleThresholdMinutes = 0;
    unsigned m_handoffCount = 0;
    unsigned m_frameMoveCount = 0;
};

// The work area of the monitor that shows window, in screen coordinates (right and bottom
// exclusive), and that monitor's full size.
struct MonitorAreas {
    ScreenArea workArea;
    int screenWidth = 0;
    int screenHeight = 0;
    // The monitor's top-left corner on the screen.
    int originX = 0;
    int originY = 0;
};
std::optional<MonitorAreas> MonitorAreasOf(CWnd& window);

} // namespace telvara
