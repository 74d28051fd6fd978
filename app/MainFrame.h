// CMainFrame: the borderless top-level window that holds CAppWnd, the tray icon and Alt+D.
#pragma once

#include <functional>
#include <string>

#include "app/MainPageView.h"
#include "mainwnd/AppWnd.h"
#include "mainwnd/ClientState.h"
#include "mainwnd/FrameServices.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/tray/TrayIcon.h"
#include "platform/process/MemoryTrimThread.h"

namespace telvara {

inline constexpr const char* kMainFrameTitle = "Telvara";
inline constexpr const char* kTrayTooltip = "Telvara: 双击弹出主窗口,右键弹出菜单项...";
inline constexpr const char* kHotKeyTrace = "你按下了组合键:Alt+D";
inline constexpr const char* kCopyDataCaption = "Test";
inline constexpr const char* kMenuXpProperty = "XPWndProp_MenuXP";
inline constexpr int kHotKeyId = 0;
inline constexpr UINT kHotKeyCode = 0x44; // 'D'
inline constexpr int kRoundedEllipse = 5;

class CMainFrame : public CFrameWnd, public FrameServices {
public:
    explicit CMainFrame(ClientState& state);
    ~CMainFrame() override;

    // Shows the tray icon; 0 on success, -1 on failure.
    int AddTrayIcon();
    // Takes the tray icon away; a second call does nothing.
    void RemoveTrayIcon();
    // The second navigation of the main page browser: url, or homeLink when url is empty.
    bool NavigateMainPage(const std::string& url) override;
    bool ShowTrayIcon() override { return AddTrayIcon() == 0; }
    void PositionMainWindow(bool show) override;

    CAppWnd& AppWnd() { return m_appWnd; }
    MainPageView& MainPage() { return m_mainPage; }
    TrayIcon& Tray() { return m_tray; }
    // Called once, when the first top-level page of the main page browser has finished.
    void SetMainPageReadyHandler(std::function<void()> handler) { m_readyHandler = std::move(handler); }

    bool OnCmdMsg(UINT id) override;

    DECLARE_MESSAGE_MAP()

protected:
    bool OnCreateClient() override;
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnSetFocus(WPARAM, LPARAM);
    LRESULT OnSize(WPARAM, LPARAM size);
    LRESULT OnClose(WPARAM, LPARAM);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM info);
    LRESULT OnContextMenu(WPARAM, LPARAM point);
    LRESULT OnHotKey(WPARAM, LPARAM);
    LRESULT OnCopyData(WPARAM, LPARAM data);
    LRESULT OnTrayCallback(WPARAM id, LPARAM mouse);
    void OnExitCommand();
    void OnShowMainWindow();
    void OnCheckForUpdate();

private:
    void OnMainPageLoaded(const std::string& uri);

    ClientState& m_state;
    CAppWnd m_appWnd;
    MainPageView m_mainPage;
    TrayIcon m_tray;
    MemoryTrimThread m_trimThread;
    std::function<void()> m_readyHandler;
    bool m_mainPageLoaded = false;
    bool m_hotKeyRegistered = false;
};

} // namespace telvara
