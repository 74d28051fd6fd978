// The main window's side of the page protocol: command words, the login steps and the known-page step.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "browser/PageCommandHandler.h"
#include "config/AppSettings.h"
#include "config/DataPaths.h"
#include "config/Settings.h"
#include "diag/TraceText.h"
#include "mainwnd/logic/ExternalHandoff.h"
#include "mainwnd/logic/MainWindowActions.h"
#include "mainwnd/logic/PageBridge.h"
#include "mainwnd/logic/PageCommandTable.h"

namespace telvara {

// The message box of the "app:link1" address.
inline constexpr char kLink1Message[] = "Link1 was pressed, you can process your command here!";

// What identifies this client to the service's pages.
struct ClientIdentity {
    std::string machineIdentifier;
    std::string sid;
    std::string tid;
};

// The services the protocol takes from outside. Those with defaults use the real ones;
// isKnownPage, isStartingUp and setStartingUp belong to the browser host and must be given,
// otherwise the known-page step treats no page as known.
struct PageCommandHooks {
    std::function<bool()> isAutoRunEnabled;
    std::function<bool(const std::string& title)> isKnownPage;
    std::function<bool()> isStartingUp;
    std::function<void(bool)> setStartingUp;
    std::function<void(std::string)> debugLog;
    // One line of the console trace, its secrets marked; the line end is added by the receiver.
    std::function<void(const TraceText&)> consoleLine;
    std::function<LocalTime()> now;
    // After a completed sign-in was stored: the keyring takes the remembered account from there.
    std::function<void()> accountSaved;

    // The real autorun test, DebugLog, the debug console and the local clock.
    static PageCommandHooks Defaults();
};

class PageCommandProtocol : public PageCommandHandler {
public:
    PageCommandProtocol(PageBridge& pages, MainWindowActions& window, AppSettings& settings, DataPaths paths,
                        ClientIdentity identity, PageCommandHooks hooks = PageCommandHooks::Defaults());

    // Runs the command the navigation filter found in address. A command address goes to the
    // trace first (kLink1Address does not); an address with no known command does nothing more.
    void HandlePageCommand(const std::string& address, std::optional<PageCommand> command) override;
    // True while a command runs: the browser is deciding the navigation that carried it, so
    // modal steps wait until it is over.
    bool IsDecidingNavigation() const { return m_decidingNavigation; }

    // Sends the remembered account, the machine identity and the login time to the main page.
    void SetMainLoginInfo();

    // The main page is ready and no dialog page was waiting. True when its title is a known
    // page (the main window was then shown if the client was starting up).
    bool RunKnownPageStep();

    // The hand-off record received from another process.
    HandoffOutcome HandleHandoff(std::span<const std::uint8_t> record);

private:
    // The command table names the members below as its rows' actions.
    friend std::span<const PageCommandRow> PageCommandRows();
    friend const PageCommandRow& PageCommandRowOf(PageCommand command);

    void LoginCompleted(const std::string& address);
    void CloseDialogPages(const std::string& address);
    void Minimize(const std::string& address);
    void ToggleZoom(const std::string& address);
    void ReportAutoRun(const std::string& address);
    void ConfirmExit(const std::string& address);
    void ExitChoice(const std::string& address);
    // The protocol lists the version and feedback buttons but gives the client nothing to do for
    // them: the command is known and traced, and its navigation stops, like every command's.
    void AcceptWithoutAction(const std::string& address);
    void CheckForUpdate(const std::string& address);
    void ShowHomePage(const std::string& address);
    void ExternalLoginCheck(const std::string& address);
    void OpenLogin(const std::string& address);
    void OpenRegistration(const std::string& address);
    void CloseTips(const std::string& address);
    void ShowLink1Message(const std::string& address);

    PageBridge& m_pages;
    MainWindowActions& m_window;
    AppSettings& m_settings;
    DataPaths m_paths;
    ClientIdentity m_identity;
    PageCommandHooks m_hooks;
    bool m_decidingNavigation = false;
};

} // namespace telvara
