// Soak: a running client takes 10,000 page commands (each answered by a script call into the
// page) and 1,000 external-account hand-offs over its socket; the page counts what arrived and
// leaves through the exit command, and the soak reports the memory of the process tree.
#include <benchmark/benchmark.h>

#include "platform/posix/SingleInstance.h"
#include "platform/Profile.h"
#include "bench/app/ProcessMemory.h"
#include "tests/app/ShellTestSupport.h"

namespace telvara::shelltest {
namespace {

constexpr int kCommands = 10000;
constexpr int kHandoffs = 1000;

void BM_SoakCommandsAndScriptCalls(benchmark::State& state) {
  if (!TestDisplay().Ready() && std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no X server");
    return;
  }
  TempInstallation install;
  install.UseSingleProcessUpdater();
  if (!install.StartService()) {
    state.SkipWithError("the demo service did not start");
    return;
  }
  // The soak page is the main page of this installation. Its counts are its defaults: a link of
  // host.dat cannot hold a query string.
  const std::string base = install.HomeLink().substr(0, install.HomeLink().rfind('/'));
  const std::string soak = base + "/soak.html";
  const std::string make = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl host make --home " + soak +
                           " --login " + base + "/login.html --regedit " + base + "/regist.html --out " +
                           (install.Folder() / "host.dat").string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {
    state.SkipWithError("host.dat could not be written");
    return;
  }
  setenv("TELVARA_TRACE_READY", "1", 1);

  for (auto _ : state) {
    const fs::path log = install.Root() / "soak.log";
    Child client({(install.Folder() / "telvara").string()}, log);
    if (!WaitFor([&] { return ReadText(log).find("main-page-ready") != std::string::npos; }, 60s)) {
      state.SkipWithError("the soak page did not load");
      return;
    }
    std::this_thread::sleep_for(500ms);
    const double startPss = PssMiB(client.Pid());

    auto paths = InstancePathsFor("Telvara", install.FolderText());
    int delivered = 0;
    for (int i = 0; paths && i < kHandoffs; ++i) {
      auto record = BuildHandoffRecord(3, "soak-" + std::to_string(i));
      if (record && SendToRunningInstance(*paths, InstanceMessageKind::Handoff, *record) == SendResult::Delivered)
        ++delivered;
    }

    // Sample the memory while the page works through its commands, until the client leaves.
    double lastPss = startPss, peakPss = startPss;
    const auto deadline = std::chrono::steady_clock::now() + 10min;
    while (ProcessAlive(client.Pid()) && std::chrono::steady_clock::now() < deadline) {
      const double pss = PssMiB(client.Pid());
      if (pss > 0) {
        lastPss = pss;
        peakPss = std::max(peakPss, pss);
      }
      std::this_thread::sleep_for(1s);
    }
    const bool exited = !ProcessAlive(client.Pid());
    client.Stop();

    const std::string counts =
        profile::GetString(install.SettingFile().string(), "Setting", "tipAgain", "");
    const auto slash = counts.find('/');
    const int commandsAnswered = slash == std::string::npos ? 0 : std::atoi(counts.c_str());
    const int handoffsSeen = slash == std::string::npos ? 0 : std::atoi(counts.c_str() + slash + 1);
    state.counters["commands_answered"] = commandsAnswered;
    state.counters["handoffs_delivered"] = delivered;
    state.counters["handoffs_seen"] = handoffsSeen;
    state.counters["pss_start_MiB"] = startPss;
    state.counters["pss_last_MiB"] = lastPss;
    state.counters["pss_peak_MiB"] = peakPss;
    state.counters["pss_growth_MiB"] = lastPss - startPss;
    if (!exited || commandsAnswered != kCommands || handoffsSeen != kHandoffs)
      state.SkipWithError("the client lost commands or hand-offs, or did not leave through the exit command");
  }
}
BENCHMARK(BM_SoakCommandsAndScriptCalls)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace telvara::shelltest
