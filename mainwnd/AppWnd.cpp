// CAppWnd: construction, creation, commands, timers, the updater launch, the hand-off record and shutdown.
#include "mainwnd/AppWnd.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "browser/logic/StartupFlag.h"
#include "config/DataFiles.h"
#include "platform/secrets/SecretStore.h"
#include "config/ProxyFile.h"
#include "config/EffectiveProxy.h"
#include "config/UserProxy.h"
#include "diag/Report.h"
#include "mainwnd/logic/AppCommandTable.h"
#include "mainwnd/logic/ProductFacts.h"
#include "mainwnd/logic/IdleTrace.h"
#include "platform/framework/CWinApp.h"
#include "platform/machine/TickCount.h"
#include "platform/webview/EngineMemory.h"
#include "platform/process/MemoryTrimThread.h"
#include "platform/idle/IdleTime.h"
#include "platform/probe/ServiceProbe.h"
#include "platform/webview/NetworkProxy.h"
#include "sysinfo/OperatingSystem.h"
#include "mainwnd/logic/KnownPage.h"

namespace telvara {

namespace {

// The start-up window's size; its page sits inside a one-pixel border.
constexpr DialogPlacement kStartupPagePlacement{{0, 0}, {596, 293}};
constexpr Rect kStartupBrowserRect{1, 1, 594, 291};

ClientIdentity IdentityOf(const ClientState& state)
{
    return ClientIdentity{state.machineIdentifier, state.sid, state.tid};
}

PageCommandHooks BrowserHooks(AccountKeyring& keyring)
{
    PageCommandHooks hooks = PageCommandHooks::Defaults();
    hooks.accountSaved = [&keyring] { keyring.AfterSignIn(); };
    hooks.isKnownPage = [](const std::string& title) { return IsKnownPage(title); };
    hooks.isStartingUp = [] { return IsStartingUp(); };
    hooks.setStartingUp = [](bool startingUp) { SetStartingUp(startingUp); };
    return hooks;
}

} // namespace

BEGIN_MESSAGE_MAP(CAppWnd, CWnd)
    ON_MESSAGE(WM_CREATE, OnCreate)
    ON_MESSAGE(WM_SIZE, OnSize)
    ON_MESSAGE(WM_TIMER, OnTimer)
END_MESSAGE_MAP()

CAppWnd::CAppWnd(ClientState& state)
    : m_state(state), m_skin(state.installFolder + "images/"),
      m_keyring(CurrentSecretStore(), state.settings, state.paths, HomeHostOf(state.links.homeLink),
                AccountKeyring::Hooks{[this] { m_dialogs.login.OfferRememberedAccount(); }, nullptr}),
      m_protocol(m_pages, m_actions, state.settings, state.paths, IdentityOf(state), BrowserHooks(m_keyring))
{
    SetUpBrowsers();
    SetUpDialogs();
    // The keyring answers later; the login page gets the account whenever it arrives.
    m_keyring.Start();
    const auto threadId = static_cast<unsigned long>(syscall(SYS_gettid));
    if (idleInit(threadId) == 0) {
        // The idle time only feeds a trace line, so a display without the screen-saver extension
        // is no reason to refuse to start.
        Report(ReportLevel::Trace, "idle watch unavailable: no screen-saver extension on this display\n");
    }
}

CAppWnd::~CAppWnd()
{
    Shutdown();
    m_browsers.commandHandler = nullptr;
    m_browsers.pageReadyHandler = nullptr;
    m_browsers.windows = nullptr;
    m_browsers.startupProgress = nullptr;
    SetProxyPromptHooks({});
    DestroyWindow();
}

void CAppWnd::SetUpBrowsers()
{
    m_browsers.installFolder = m_state.installFolder;
    const ServerLinks& links = m_state.links;
    m_browsers.rules.trustedOrigins =
        TrustedOrigins(m_state.installFolder, {links.homeLink, links.loginLink, links.regeditLink});
    m_browsers.rules.findCommand = FindPageCommand;
    m_browsers.rules.downloadHost = kDownloadHost;
    m_browsers.commandHandler = &m_protocol;
    m_browsers.pageReadyHandler = &m_pageReady;
    m_browsers.windows = &m_pageWindows;
    // Every page load asks for the user's proxy as it is then, so a change applies without a restart.
    SetNetworkProxySource(CurrentUserProxyPlan);
    // A failed page's service is probed the way its page goes, through the user's proxy too.
    SetProbeRouteSource([](const std::string& address) { return ProbeRouteUnder(CurrentUserProxy(), address); });
    // A proxy password prompt at start-up shows the main window behind it instead of a start-up
    // page that waits for a page held by the proxy.
    SetProxyPromptHooks(ProxyPromptHooks{
        [this] {
            if (!IsStartingUp())
                return;
            m_pageWindows.ShowMainWindow();
            m_pageWindows.EndStartupPage();
        },
        [](const std::string& host, int port) { return RememberedProxyUser(UserProxyFile(), host, port); },
        [](const std::string& host, int port, const std::string& user) {
            SaveRememberedProxyUser(UserProxyFile(), host, port, user);
        }});
    // Kept by the start-up page even before its window or page exists, so a page that loads
    // quicker than the start-up page still gets its progress shown there.
    m_browsers.startupProgress = [this](long progress, long progressMax) {
        m_dialogs.startup.OnProgressChange(progress, progressMax);
    };
}

void CAppWnd::SetUpDialogs()
{
    const IdentitySource identity = [this] {
        return MachineIdentity{m_state.machineIdentifier, m_state.sid, m_state.tid};
    };
    m_dialogs.login.SetIdentitySource(identity);
    m_dialogs.registration.SetIdentitySource(identity);
    m_dialogs.login.SetAccountSource([this] {
        return RememberedAccount{m_state.settings.memberUser, m_state.settings.memberPass,
                                 ReadAutoLogin(m_state.paths)};
    });
}

LRESULT CAppWnd::OnCreate(WPARAM, LPARAM)
{
    // The skin is drawn under everything else of this window: the browser, created after it,
    // covers the middle and leaves the caption band and the edges to the skin.
    GtkWidget* skin = m_skin.Widget();
    gtk_fixed_put(GTK_FIXED(GetClientContainer()), skin, 0, 0);
    gtk_widget_show(skin);
    m_skin.SetCommandHandler([this](int command) { PostMessage(WM_COMMAND, static_cast<WPARAM>(command)); });

    SetProp("XPWndProp_MenuXP", 1);
    m_skin.Load(m_state.installFolder + "spriteConfig.ini");
    m_selectedButton = kHomeTabButton;
    m_skin.SetSelectedButton(kHomeTabButton);
    if (m_skin.HasButton(kHomeTabButton))
        m_skin.Button(kHomeTabButton).SetState(ButtonSprite::kPressed);

    const AppSettings& settings = m_state.settings;
    m_dialogs.login.SetPage(m_state.links.loginLink,
                            DialogPlacement{{0, 0}, {settings.stockPageWidth, settings.stockPageHeight}},
                            Rect{0, 0, settings.stockPageWidth, settings.stockPageHeight});
    m_dialogs.registration.SetPage(m_state.links.regeditLink,
                                   DialogPlacement{{0, 0}, {settings.zcglqWidth, settings.zcglqHeight}},
                                   Rect{0, 0, settings.zcglqWidth, settings.zcglqHeight});
    // The tips window and its browser are made with the first notice.
    m_dialogs.tips.SetTipsSize(settings.tipsWidth, settings.tipsHeight);

    std::string description;
    if (DescribeOperatingSystem(description)) {
        Report(ReportLevel::Trace, description);
    }
    SetTimer(kIdleWatchTimer, kIdleWatchPeriodMs);
    m_outageWatch = std::make_unique<OutageWatch>();
    CheckForUpdate(false);
    return 0;
}

void CAppWnd::RunStartupPage()
{
    m_dialogs.startup.SetPage("", kStartupPagePlacement, kStartupBrowserRect);
    SetTimer(kStartupTimeoutTimer, kStartupTimeoutMs);
    m_dialogs.startup.DoModal();
    KillTimer(kStartupTimeoutTimer);
    // What the start-up page leaves behind once it has closed: its picture and script in the
    // engine's memory cache, and its view's freed buffers in this process's heap.
    ReleaseEngineMemoryCache();
    MemoryTrimThread::TrimHeap();
}

void CAppWnd::CheckForUpdate(bool userRequest)
{
    m_state.installedVersion = ReadInstalledVersion(m_state.paths);
    m_updater.Launch(m_state.installFolder, m_state.installedVersion, m_state.programName,
                     userRequest ? UpdateRequest::User : UpdateRequest::Automatic);
}

void CAppWnd::Shutdown()
{
    if (m_dialogs.tips.HasWindow())
        m_dialogs.tips.DestroyWindow();
    KillTimer(kIdleWatchTimer);
    m_outageWatch.reset();
    if (!m_shutDown) {
        m_shutDown = true;
        idleTerm();
    }
    m_updater.TerminateHeld();
}

void CAppWnd::StartLoginCloseTimer()
{
    SetTimer(kLoginCloseTimer, kLoginClosePeriodMs);
}

LRESULT CAppWnd::OnTimer(WPARAM id, LPARAM)
{
    if (id == kLoginCloseTimer) {
        KillTimer(kLoginCloseTimer);
        if (m_dialogs.login.HasWindow()) {
            m_dialogs.login.EndDialog(-1);
        }
        OpenTipsPage();
    } else if (id == kIdleWatchTimer) {
        TraceIdleTime();
    } else if (id == kStartupTimeoutTimer) {
        KillTimer(kStartupTimeoutTimer);
        if (m_dialogs.startup.HasWindow()) {
            SetStartingUp(false);
            m_pageWindows.EndStartupPage();
        }
    }
    return 0;
}

// A completed login is the moment the service has news for the user: the tips pop-up shows
// the home server's notice page in the corner of the screen.
void CAppWnd::OpenTipsPage()
{
    const std::string& home = m_state.links.homeLink;
    const std::size_t scheme = home.find("://");
    if (scheme == std::string::npos)
        return;
    const std::size_t path = home.find('/', scheme + 3);
    m_dialogs.tips.Open(home.substr(0, path) + kTipsPagePath);
}

void CAppWnd::TraceIdleTime()
{
    Report(ReportLevel::Debug, TraceText(IdleTraceText(GetTickCount(), idleGetLastInputTime(), kIdleThresholdMinutes)));
}

bool CAppWnd::OnCmdMsg(UINT id)
{
    if (DispatchAppCommand(static_cast<int>(id), m_actions))
        return true;
    return CWnd::OnCmdMsg(id);
}

HandoffOutcome CAppWnd::ReceiveHandoff(std::span<const std::uint8_t> record)
{
    const HandoffOutcome outcome = m_protocol.HandleHandoff(record);
    if (outcome == HandoffOutcome::Refused) {
        Report(ReportLevel::Trace, "hand-off record refused: %zu bytes\n", record.size());
    }
    return outcome;
}

} // namespace telvara
