// SingleInstanceApp: the lock, the request socket and the requests of later starts.
#include "app/SingleInstanceApp.h"

#include "diag/Report.h"

namespace telvara {

SingleInstanceApp::SingleInstanceApp(std::string appName, std::string installFolder)
    : CWinApp(std::move(appName)), m_installFolder(std::move(installFolder))
{
}

SingleInstanceApp::~SingleInstanceApp() = default;

// Without a private runtime folder, the program runs unlocked. A primary that cannot listen still
// runs as the one instance and keeps the lock. A later start sends Raise with an empty payload and
// returns false whether or not delivery succeeded. On Failed, the temporary SingleInstance is
// dropped at return, so no lock is held.
bool SingleInstanceApp::CheckSingleInstance(UINT)
{
    std::optional<InstancePaths> paths = InstancePathsFor(AppName(), m_installFolder);
    if (!paths) {
        Report(ReportLevel::Trace, "single instance: no private runtime folder; running without the instance lock\n");
        return true;
    }
    auto instance = std::make_unique<SingleInstance>(*paths);
    switch (instance->Acquire()) {
    case InstanceRole::Primary:
        if (!instance->Listen([this](const InstanceMessage& message) { OnInstanceMessage(message); })) {
            Report(ReportLevel::Trace, "single instance: cannot listen on %s\n", paths->socketFile.c_str());
        }
        // Keeping the object holds the lock and the listening socket for as long as the
        // application object lives.
        m_instance = std::move(instance);
        return true;
    case InstanceRole::Secondary: {
        const SendResult sent = SendToRunningInstance(*paths, InstanceMessageKind::Raise, {});
        if (sent != SendResult::Delivered) {
            Report(ReportLevel::Trace, "single instance: the running instance did not answer (%s)\n",
                   SendResultName(sent));
        }
        return false;
    }
    case InstanceRole::Failed: break;
    }
    Report(ReportLevel::Trace, "single instance: cannot lock %s; running without the instance lock\n",
           paths->lockFile.c_str());
    return true;
}

// Messages that arrive before the main window exists are dropped. Handoff does nothing here;
// CClientApp overrides this method to pass it to the app window.
void SingleInstanceApp::OnInstanceMessage(const InstanceMessage& message)
{
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr) {
        return;
    }
    switch (message.kind) {
    case InstanceMessageKind::Raise:
        main->ShowWindow(SW_RESTORE);
        main->BringWindowToTop();
        main->SetForegroundWindow();
        break;
    case InstanceMessageKind::CopyData: {
        COPYDATASTRUCT data;
        // The struct points into the message's own payload. That is only valid during the call,
        // which SendMessage makes synchronous.
        data.cbData = static_cast<std::uint32_t>(message.payload.size());
        data.lpData = message.payload.data();
        main->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
        break;
    }
    case InstanceMessageKind::Handoff: break;
    }
}

} // namespace telvara
