// CAppWnd: the main application window, the child that fills the frame and holds the browser.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "browser/BrowserContext.h"
#include "config/AccountKeyring.h"
#include "mainwnd/AppWndActions.h"
#include "mainwnd/AppWndPageBridge.h"
#include "mainwnd/AppWndPageReady.h"
#include "mainwnd/AppWndPageWindows.h"
#include "mainwnd/CaptionSkin.h"
#include "mainwnd/ClientState.h"
#include "mainwnd/FrameServices.h"
#include "mainwnd/MainDialogs.h"
#include "mainwnd/OutageWatch.h"
#include "mainwnd/UpdateLauncher.h"
#include "mainwnd/logic/ColourTheme.h"
#include "mainwnd/logic/InputFilter.h"
#include "mainwnd/logic/PageCommandProtocol.h"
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

// The notice a user sees shortly after signing in: the home server's tips page.
inline constexpr const char* kTipsPagePath = "/tips.html";

// The window itself; what others ask of it is answered by collaborators it owns and hands out:
// Actions() for the menu and page commands, the page windows and the page-ready routing to the
// browser host (through the shared BrowserContext), and the page bridge to the page protocol.
class CAppWnd : public CWnd {
public:
    // Starts idle watching for the GUI thread. Without an idle source (no display or no
    // screen-saver extension) the window still works and the user counts as always active.
    explicit CAppWnd(ClientState& state);
    ~CAppWnd() override;

    // The frame gives its services before it creates this window; null is allowed in tests.
    void SetFrameServices(FrameServices* services) { m_actions.SetFrameServices(services); }
    // Shared by every page host of the program; it outlives the dialogs this window holds.
    BrowserContext& Browsers() { return m_browsers; }
    // The operations menu commands and page commands drive.
    AppWndActions& Actions() { return m_actions; }

    // Starts the updater (ending one still held); user tells whether the user asked.
    void CheckForUpdate(bool userRequest);
    // The release step every exit path runs: tips window, timer 1, idle watching, the updater.
    void Shutdown();
    void MaximizeMain();
    // Shows the main frame in its normal state (also the tray's "show main window").
    void RestoreMain();
    void MinimizeMain();
    bool IsMaximized() const { return m_maximized; }
    void ShowMoreMenu();
    void ShowIndexPage();
    void CycleColourTheme();
    // Starts timer 0, which ends the login page dialog half a second later.
    void StartLoginCloseTimer();
    // Runs the start-up page modally until the main page is known (or the page fails).
    void RunStartupPage();
    // The external-account record another process sent; refused unless it has 104 bytes.
    HandoffOutcome ReceiveHandoff(std::span<const std::uint8_t> record);
    // Tells the main page its size on the loop's next turn, once the current resize is over.
    void RequestPageSize();

    bool PreTranslateMessage(Message& message) override;
    // The command table of the sprite buttons and menus first, then the message map.
    bool OnCmdMsg(UINT id) override;

    // Parts for the program's own diagnostics and tests.
    CDlgStockPage& LoginDialog() { return m_dialogs.login; }
    CDlgZcglq& RegistrationDialog() { return m_dialogs.registration; }
    TipsPopup& Tips() { return m_dialogs.tips; }
    CaptionSkin& SkinView() { return m_skin; }
    PageCommandProtocol& Protocol() { return m_protocol; }

    DECLARE_MESSAGE_MAP()

protected:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM size);
    LRESULT OnTimer(WPARAM id, LPARAM);

private:
    void SetUpBrowsers();
    void SetUpDialogs();
    void LayoutFrameSkin(int cx, int cy);
    void SetMoveCursor(bool shown);
    void FitFrameToWorkArea();
    void ToggleZoomButtons();
    void OpenTipsPage();
    InputEvent DescribeInput(const Message& message) const;
    FilterState CurrentFilterState(const InputEvent& event, const Message& message);
    void StartFrameMove(bool sizeAllCursor);
    void SendPageSize();
    void TraceIdleTime();

    ClientState& m_state;
    BrowserContext m_browsers;
    MainDialogs m_dialogs{m_browsers, this};
    CaptionSkin m_skin;
    AppWndActions m_actions{*this, m_dialogs, m_state};
    AppWndPageWindows m_pageWindows{*this, m_browsers, m_dialogs, m_actions};
    AppWndPageBridge m_pages{m_browsers, m_pageWindows};
    AppWndPageReady m_pageReady{*this, m_dialogs};
    // The remembered account's password in the desktop's keyring.
    AccountKeyring m_keyring;
    PageCommandProtocol m_protocol;
    UpdateLauncher m_updater;
    ColourThemeCycle m_themes;
    std::optional<RECT> m_placeBeforeMaximize;
    bool m_maximized = false;
    int m_selectedButton = 0;
    bool m_shutDown = false;
    bool m_pageSizePending = false;
    bool m_moveCursorShown = false;
    std::unique_ptr<OutageWatch> m_outageWatch;
};

// The work area of the monitor that shows window, in screen coordinates (right and bottom
// exclusive), and that monitor's full size.
struct MonitorAreas {
    Rect workArea;
    int screenWidth = 0;
    int screenHeight = 0;
    // The monitor's top-left corner on the screen.
    int originX = 0;
    int originY = 0;
};
std::optional<MonitorAreas> MonitorAreasOf(CWnd& window);

} // namespace telvara
