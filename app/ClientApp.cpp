// CClientApp: construction, the start-up sequence, main window placement and ExitInstance.
#include "app/ClientApp.h"

#include "app/ReadyTrace.h"
#include "browser/logic/StartupFlag.h"
#include "config/AutoRun.h"
#include "config/DataPaths.h"
#include "config/DataFiles.h"
#include "config/ServiceIds.h"
#include "config/Settings.h"
#include "diag/Report.h"
#include "mainwnd/ProcessExit.h"
#include "mainwnd/logic/WindowPlacement.h"
#include "platform/webview/CookieStore.h"
#include "platform/AppIdentity.h"
#include "platform/display/DisplayGeometry.h"
#include "platform/display/WorkAreaFit.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/ProgramClass.h"
#include "sysinfo/MachineIdentifier.h"
#include "sysinfo/OperatingSystem.h"
#include "platform/locale/Translation.h"

namespace telvara {
namespace {

// The screen the main window is centred on: the primary monitor.
MonitorGeometry PrimaryScreen()
{
    return CurrentDisplayGeometry().PrimaryMonitor().value_or(MonitorGeometry{});
}

// What a user who started the client from the menu is told when host.dat cannot be used.
std::string ServerListProblemText(const std::string& hostFile, ServerListProblem problem)
{
    return std::string(Tr("服务器列表缺失或已损坏，Telvara 无法启动。请联系管理员。")) + "\n\n" + "The server list " +
           hostFile + " is missing or damaged (" + std::string(DescribeServerListProblem(problem)) +
           "), so Telvara cannot start. Please ask your administrator to point the client at the "
           "service; \"telvara-ctl host show\" tells what is wrong with the file.";
}

} // namespace

CClientApp::CClientApp(const std::string& installFolder)
    : SingleInstanceApp(kApplicationName, installFolder), m_state(installFolder)
{
    SetProgramClass(kDesktopAppId);
    EnableDebugPrivilege();
    m_state.machineIdentifier = BuildMachineIdentifier();
    const ServiceIds ids = ReadServiceIds();
    m_state.sid = ids.sid;
    m_state.tid = ids.tid;
    if (m_state.sid.empty() || m_state.tid.empty()) {
        const StidFileIds file = ReadStidFile(m_state.paths);
        m_state.sid = file.sid;
        m_state.tid = file.tid;
    }
    m_state.installedVersion = ReadInstalledVersion(m_state.paths);
}

CClientApp::~CClientApp()
{
    m_frame.reset();
}

CClientApp* ClientApp()
{
    return dynamic_cast<CClientApp*>(AfxGetApp());
}

bool CClientApp::InitInstance()
{
    // Another instance runs; it was asked to come forward.
    if (!CheckSingleInstance(kInstanceIcon)) {
        return false;
    }
    const ServerListResult servers = LoadServerList(m_state.paths);
    if (!servers.Usable()) {
        Report(ReportLevel::Trace, "server list unusable: %s\n",
               std::string(DescribeServerListProblem(servers.problem)).c_str());
        // Started from a menu, an ending without a word looks like nothing happened at all.
        MessageBox(nullptr, ServerListProblemText(m_state.paths.HostFile(), servers.problem), kApplicationName,
                   MB_OK | MB_ICONERROR);
        RequestProcessExit(kExitServerListUnusable);
        return false;
    }
    m_state.links = servers.links;
    m_state.settings = LoadSettings(m_state.paths);
    // Before the first page loads: the engine reads where cookies live only once.
    if (!UsePersistentCookies(UserDataFolder())) {
        Report(ReportLevel::Trace, "cookies are kept for this session only: the data folder is not private\n");
    }
    m_downloads = std::make_unique<DownloadNotice>();
    TraceStartPhase("settings");

    m_frame = std::make_unique<CMainFrame>(m_state);
    if (!m_frame->LoadFrame(kMainFrameTitle, WS_OVERLAPPEDWINDOW)) {
        m_frame.reset();
        return false;
    }
    m_pMainWnd = m_frame.get();
    TraceStartPhase("frame");

    if (IsAutoRunEnabled(kAutoRunName)) {
        // Nothing waits for the first page here: it must not bring the hidden window up.
        SetStartingUp(false);
        m_frame->AddTrayIcon();
        PositionMainWindow(false);
        return true;
    }
    m_frame->AppWnd().RunStartupPage();
    if (m_frame->GetWidget() != nullptr && !IsQuitRequested()) {
        PositionMainWindow(true);
    }
    return true;
}

int CClientApp::ExitInstance()
{
    SaveThemeName(m_state.settings.defaultSkin, m_state.paths);
    return SingleInstanceApp::ExitInstance();
}

void CClientApp::PositionMainWindow(bool show)
{
    if (m_frame == nullptr || m_frame->GetWidget() == nullptr) {
        return;
    }
    const MonitorGeometry monitor = PrimaryScreen();
    const Rect& screen = monitor.bounds;
    m_state.screenWidth = screen.Width();
    m_state.screenHeight = screen.Height();
    AppSettings& settings = m_state.settings;
    const Rect place = PlaceMainWindow(screen.Width(), screen.Height(), settings.winWidth, settings.winHeight);
    // Panels may leave less than the screen, and at a scale factor of 2 a large screen is a small
    // one in logical pixels: the window opens inside the work area, its caption buttons on screen.
    const Rect shown =
        FitIntoWorkArea(Rect::FromSize(screen.left + place.left, screen.top + place.top, place.Width(), place.Height()),
                        monitor.workArea);
    settings.winWidth = shown.Width();
    settings.winHeight = shown.Height();
    // The configured size is the frame's minimum, which must not hold the window larger than that.
    m_frame->ApplyMinTrackSize();
    m_frame->SetWindowPos(ZOrder::Unchanged, shown.left, shown.top, shown.Width(), shown.Height(),
                          SWP_NOZORDER | SWP_NOREDRAW);
    if (!show) {
        m_frame->ShowWindow(SW_HIDE);
        m_frame->UpdateWindow();
        return;
    }
    // A plain show: moving the window while the page paints its first frame loses parts of
    // that frame on X servers without compositing, so there is no slide-in.
    m_frame->ShowWindow(SW_SHOWNORMAL);
    m_frame->MainPage().Window().Invalidate();
}

void CClientApp::OnInstanceMessage(const InstanceMessage& message)
{
    if (message.kind == InstanceMessageKind::Handoff && m_frame != nullptr) {
        // Taken at once, with the record's own bytes and length, so a short one is refused
        // instead of read past. The instance socket hands over one request at a time: a record
        // that comes while this one waits for the page follows it.
        m_frame->AppWnd().ReceiveHandoff(message.payload);
        return;
    }
    SingleInstanceApp::OnInstanceMessage(message);
}

} // namespace telvara
