// Whole-process start of the client against a bare WebKitGTK window loading the same main
// page in the same run: time from process start to the page's load finished, and PSS summed
// over each process and its WebKit helper processes.
#include <benchmark/benchmark.h>

#include "bench/app/ProcessMemory.h"

namespace telvara::shelltest {
namespace {

struct Sample {
  double milliseconds = 0;
  double pss = 0;
  bool ok = false;
};

// Starts argv, waits for marker in its output, lets it settle, measures, and ends it.
Sample Measure(const std::vector<std::string>& argv, const fs::path& log, const std::string& marker) {
  fs::remove(log);
  const auto start = std::chrono::steady_clock::now();
  Child child(argv, log);
  Sample sample;
  sample.ok = WaitFor([&] { return ReadText(log).find(marker) != std::string::npos; }, 30s);
  sample.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::this_thread::sleep_for(1s);
  sample.pss = PssMiB(child.Pid());
  child.Stop();
  return sample;
}

void BM_ClientStartAgainstBareWebView(benchmark::State& state) {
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
  setenv("TELVARA_TRACE_READY", "1", 1);
  const std::string bare = std::string(TELVARA_BINARY_DIR) + "/bench/app/bare_webview";
  double clientMs = 0, bareMs = 0, clientPss = 0, barePss = 0;
  int runs = 0;
  for (auto _ : state) {
    const Sample client = Measure({(install.Folder() / "telvara").string()}, install.Root() / "client.log",
                                  "main-page-ready");
    const Sample floor = Measure({bare, install.HomeLink()}, install.Root() / "bare.log", "load-finished");
    if (!client.ok || !floor.ok) {
      state.SkipWithError("a page did not finish loading");
      return;
    }
    state.SetIterationTime(client.milliseconds / 1000.0);
    clientMs += client.milliseconds;
    bareMs += floor.milliseconds;
    clientPss += client.pss;
    barePss += floor.pss;
    ++runs;
  }
  if (runs == 0) return;
  // Means over the runs; the ratios compare the client with the bare window of the same run.
  state.counters["client_ms"] = clientMs / runs;
  state.counters["bare_ms"] = bareMs / runs;
  state.counters["time_ratio"] = clientMs / bareMs;
  state.counters["client_pss_MiB"] = clientPss / runs;
  state.counters["bare_pss_MiB"] = barePss / runs;
  state.counters["pss_ratio"] = barePss > 0 ? clientPss / barePss : 0;
}
BENCHMARK(BM_ClientStartAgainstBareWebView)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace telvara::shelltest
