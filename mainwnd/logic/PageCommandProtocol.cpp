// The main window's side of the page protocol: command words, the login steps and the known-page step.
#include "mainwnd/logic/PageCommandProtocol.h"

#include <utility>

#include "config/AutoRun.h"
#include "diag/Report.h"
#include "mainwnd/logic/AppCommandTable.h"
#include "mainwnd/logic/FieldNumber.h"
#include "platform/locale/Translation.h"

namespace telvara {

namespace {

// Raises a flag for a scope and gives it back its earlier value however the scope ends.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : m_flag(flag), m_earlier(flag) { flag = true; }
    ~RaisedFlag() { m_flag = m_earlier; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& m_flag;
    const bool m_earlier;
};

} // namespace

PageCommandHooks PageCommandHooks::Defaults()
{
    PageCommandHooks hooks;
    hooks.isAutoRunEnabled = [] { return IsAutoRunEnabled(kAutoRunName); };
    hooks.debugLog = [](std::string text) { Report(ReportLevel::Debug, TraceText(std::move(text))); };
    hooks.consoleLine = [](const TraceText& line) { Report(ReportLevel::Trace, line); };
    hooks.now = [] { return CurrentLocalTime(); };
    return hooks;
}

PageCommandProtocol::PageCommandProtocol(PageBridge& pages, MainWindowActions& window, AppSettings& settings,
                                         DataPaths paths, ClientIdentity identity, PageCommandHooks hooks)
    : m_pages(pages), m_window(window), m_settings(settings), m_paths(std::move(paths)),
      m_identity(std::move(identity)), m_hooks(std::move(hooks))
{
}

void PageCommandProtocol::HandlePageCommand(const std::string& address, std::optional<PageCommand> command)
{
    // Commands arrive while the browser decides a navigation; modal steps wait until it is over.
    const RaisedFlag deciding(m_decidingNavigation);
    // Only command words go to the trace; the "app:" address is no command word.
    if (command != PageCommand::Link1 && m_hooks.debugLog)
        m_hooks.debugLog(address);
    if (command)
        (this->*PageCommandRowOf(*command).action)(address);
}

void PageCommandProtocol::CloseDialogPages(const std::string&)
{
    telvara::CloseDialogPages(m_window);
}

void PageCommandProtocol::Minimize(const std::string&)
{
    m_window.MinimizeMain();
}

void PageCommandProtocol::ToggleZoom(const std::string&)
{
    if (m_window.IsMaximized())
        m_window.RestoreMain();
    else
        m_window.MaximizeMain();
}

void PageCommandProtocol::ReportAutoRun(const std::string&)
{
    const bool enabled = m_hooks.isAutoRunEnabled && m_hooks.isAutoRunEnabled();
    m_pages.CallScript(PageId::MainPage, "SetSysAutoRunV", {enabled ? "1" : "0"});
}

void PageCommandProtocol::ConfirmExit(const std::string&)
{
    m_window.ConfirmExit();
}

void PageCommandProtocol::ExitChoice(const std::string&)
{
    // The choice is read from the main page; a page of another origin there chooses nothing.
    if (!m_pages.IsTrustedDocument(PageId::MainPage)) {
        Report(ReportLevel::Info, "the exit choice skipped: the main page does not show a page of a trusted origin\n");
        return;
    }
    const std::string wantType = m_pages.ReadPageField(PageId::MainPage, "hidExitWinWantType").value;
    const std::string tipAgain = m_pages.ReadPageField(PageId::MainPage, "hidExitWinTipAgain").value;
    if (FieldNumber(wantType) == 2) {
        SaveExitChoice(wantType, tipAgain, m_paths);
        m_window.Shutdown();
        m_window.ExitProcess(0);
        return;
    }
    m_window.AddTrayIcon();
    m_pages.CallScript(PageId::MainPage, "CloseOpenSysWindow", {"VXExit"});
    m_window.HideMainWindow();
    SaveExitChoice(wantType, tipAgain, m_paths);
}

void PageCommandProtocol::AcceptWithoutAction(const std::string&) {}

void PageCommandProtocol::CheckForUpdate(const std::string&)
{
    m_window.CheckForUpdate(true);
}

void PageCommandProtocol::ShowHomePage(const std::string&)
{
    m_window.NavigateHome();
}

void PageCommandProtocol::OpenLogin(const std::string&)
{
    OpenLoginDialog(m_window);
}

void PageCommandProtocol::OpenRegistration(const std::string&)
{
    m_window.ShowRegistrationDialog();
}

void PageCommandProtocol::CloseTips(const std::string&)
{
    m_window.CloseTipsPopup();
}

void PageCommandProtocol::ShowLink1Message(const std::string&)
{
    m_window.ShowMessageBox(Tr(kLink1Message), "", MessageBoxKind::Ok);
}

HandoffOutcome PageCommandProtocol::HandleHandoff(std::span<const std::uint8_t> record)
{
    return DeliverExternalHandoff(m_pages, record);
}

} // namespace telvara
