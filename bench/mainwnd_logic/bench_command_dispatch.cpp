// How long a page command takes to find its row and run, without any page or window behind it.
#include "mainwnd/logic/AppCommandTable.h"
#include "mainwnd/logic/CredentialPacking.h"
#include "mainwnd/logic/PageCommandProtocol.h"
#include "mainwnd/logic/PageCommandTable.h"

#include <benchmark/benchmark.h>

#include <string>

namespace telvara {
namespace {

// Every page query gets an empty field, no title, a script call that reports success and a trusted
// document, so HandlePageCommand meets no real page and is never stopped by a page check.
class QuietPages : public PageBridge {
public:
    FormField ReadPageField(PageId, const std::string&) override { return {}; }
    bool CallScript(PageId, const std::string&, const std::vector<std::string>&) override { return true; }
    std::optional<std::string> MainDocumentTitle() override { return std::nullopt; }
    bool IsTrustedDocument(PageId) override { return true; }
};

// Counts operations so the work cannot be optimised away.
class CountingWindow : public MainWindowActions {
public:
    // Each action only bumps count, so a command's cost is the table lookup and the protocol's own
    // work, not any window work.
    void MinimizeMain() override { ++count; }
    void MaximizeMain() override { ++count; }
    void RestoreMain() override { ++count; }
    // Always false, so a maximize-or-restore command always takes its not-maximized branch.
    bool IsMaximized() override { return false; }
    void ConfirmExit() override { ++count; }
    void Shutdown() override { ++count; }
    void ExitProcess(int) override { ++count; }
    void AddTrayIcon() override { ++count; }
    void HideMainWindow() override { ++count; }
    void CheckForUpdate(bool) override { ++count; }
    void NavigateHome() override { ++count; }
    void ShowMessageBox(const std::string&, const std::string&, MessageBoxKind) override { ++count; }
    void StartTimer(int, int) override { ++count; }
    bool DialogHasWindow(PageId) override { return false; }
    void CancelDialog(PageId) override { ++count; }
    void ShowLoginDialogModal() override { ++count; }
    void ShowRegistrationDialog() override { ++count; }
    void CloseTipsPopup() override { ++count; }
    void PositionMainWindow(bool) override { ++count; }
    void ShowMoreMenu() override { ++count; }
    void ShowIndexPage() override { ++count; }
    void ShowAboutDialog() override { ++count; }
    void CycleColourTheme() override { ++count; }

    // Read once after the loop through DoNotOptimize, which keeps every counted call from being
    // dropped as dead work.
    long count = 0;
};

// A typical address from the service: the command word near the end of a long link.
std::string AddressFor(std::string_view word)
{
    // The word follows the '#', so AddressFor("$LOGIN_OK") ends in "...v=1.2.0#$LOGIN_OK" and
    // FindPageCommand must scan past the whole link to reach it.
    return "http://127.0.0.1:8080/web/pages/member/index.html?from=client&v=1.2.0#" + std::string(word);
}

void BM_FindFirstRow(benchmark::State& state)
{
    // The address is built once outside the loop, so only FindPageCommand is timed; each round
    // looks up the same string.
    const std::string address = AddressFor("$LOGIN_OK");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPageCommand(address));
}
BENCHMARK(BM_FindFirstRow);

void BM_FindLastRow(benchmark::State& state)
{
    const std::string address = AddressFor("$TIPS_CLOSE");
    for (auto _ : state)
        benchmark::DoNotOptimize(FindPageCommand(address));
}
BENCHMARK(BM_FindLastRow);

// The table lookup and HandlePageCommand on fakes: pages that answer nothing and a window that
// counts its calls.
void HandleCommandLoop(benchmark::State& state, const std::string& word)
{
    QuietPages pages;
    CountingWindow window;
    AppSettings settings;
    // The default hooks are kept except debugLog, which becomes a no-op so that logging does not
    // add to the timed cost.
    PageCommandHooks hooks = PageCommandHooks::Defaults();
    hooks.debugLog = [](std::string) {};
    // Built once before the loop; the data paths point at a folder that does not exist, and the
    // empty braces pass a default-constructed argument.
    PageCommandProtocol protocol(pages, window, settings, DataPaths::ForFolder("/nonexistent/"), {}, hooks);
    const std::string address = AddressFor(word);
    for (auto _ : state) {
        // The lookup stays inside the loop, so each round times finding the row and handling it
        // together, as an incoming navigation would.
        const auto command = FindPageCommand(address);
        benchmark::DoNotOptimize(command);
        protocol.HandlePageCommand(address, command);
    }
    benchmark::DoNotOptimize(window.count);
}

void BM_HandleUnknownCommand(benchmark::State& state)
{
    // A word that matches no row, so this times the not-found path of lookup and handling.
    HandleCommandLoop(state, "$NOT_A_WORD");
}
BENCHMARK(BM_HandleUnknownCommand);

void BM_HandleWindowCommand(benchmark::State& state)
{
    HandleCommandLoop(state, "$SYS_BTN_ZOOM");
}
BENCHMARK(BM_HandleWindowCommand);

void BM_DispatchMenuCommand(benchmark::State& state)
{
    CountingWindow window;
    for (auto _ : state)
        benchmark::DoNotOptimize(DispatchAppCommand(32832, window));
    benchmark::DoNotOptimize(window.count);
}
BENCHMARK(BM_DispatchMenuCommand);

void BM_PackAndUnpackCredential(benchmark::State& state)
{
    // A sample credential; each round times one PackCredential followed by UnpackCredential on its
    // output.
    const std::string credential = "wx_0123456789abcdefPassw0rd!";
    for (auto _ : state)
        benchmark::DoNotOptimize(UnpackCredential(PackCredential(credential)));
}
BENCHMARK(BM_PackAndUnpackCredential);

} // namespace
} // namespace telvara
