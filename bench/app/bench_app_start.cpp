// Whole-process start of the client against a bare WebKitGTK window loading the same main
// page in the same run: time from process start to the page's load finished, and the PSS
// and private dirty memory summed over each process and its WebKit helper processes.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/app/Median.h"
#include "bench/app/DemoInstallation.h"
#include "bench/app/ProcessMemory.h"

namespace telvara::testing {
namespace {

struct Sample {
    double milliseconds = 0;
    double pss = 0;
    double dirtyMiB = 0;
    bool ok = false;
};

// How long a program runs after its page has loaded before its memory is read: one second by
// default; TELVARA_BENCH_SETTLE_SECONDS=45 also lets the engine end the web process of a page
// that has closed (the start-up page's), which it does some seconds later.
std::chrono::seconds SettleTime()
{
    const char* text = std::getenv("TELVARA_BENCH_SETTLE_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 1);
}

// Starts argv, waits for marker in its output, lets it settle, measures, and ends it.
Sample Measure(const std::vector<std::string>& argv, const fs::path& log, const std::string& marker)
{
    fs::remove(log);
    const auto start = std::chrono::steady_clock::now();
    Child child(argv, log);
    Sample sample;
    sample.ok = WaitFor([&] { return ReadText(log).find(marker) != std::string::npos; }, 30s);
    sample.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(SettleTime());
    sample.pss = PssMiB(child.Pid());
    sample.dirtyMiB = PrivateDirtyMiB(child.Pid());
    child.Stop();
    return sample;
}

void BM_ClientStartAgainstBareWebView(benchmark::State& state)
{
    TempInstallation install;
    if (auto problem = StartDemoInstallation(install)) {
        state.SkipWithError(problem->c_str());
        return;
    }
    setenv("TELVARA_TRACE_READY", "1", 1);
    const std::string bare = std::string(TELVARA_BINARY_DIR) + "/bench/app/bare_webview";
    std::vector<double> clientMs, bareMs, clientPss, barePss, clientDirty, bareDirty;
    for (auto _ : state) {
        const Sample client =
            Measure({(install.Folder() / "telvara").string()}, install.Root() / "client.log", "main-page-ready");
        const Sample floor = Measure({bare, install.HomeLink()}, install.Root() / "bare.log", "load-finished");
        if (!client.ok || !floor.ok) {
            state.SkipWithError(!client.ok ? "the client's main page did not finish loading within 30 s"
                                           : "the bare window's page did not finish loading within 30 s");
            return;
        }
        state.SetIterationTime(client.milliseconds / 1000.0);
        std::fprintf(stderr,
                     "run %zu client %7.1f ms PSS %6.1f dirty %6.1f MiB   bare %7.1f ms PSS %6.1f dirty %6.1f MiB\n",
                     clientMs.size(), client.milliseconds, client.pss, client.dirtyMiB, floor.milliseconds, floor.pss,
                     floor.dirtyMiB);
        clientMs.push_back(client.milliseconds);
        bareMs.push_back(floor.milliseconds);
        clientPss.push_back(client.pss);
        barePss.push_back(floor.pss);
        clientDirty.push_back(client.dirtyMiB);
        bareDirty.push_back(floor.dirtyMiB);
    }
    if (clientMs.empty())
        return;
    // Medians over the runs, so one run slowed by the shared machine does not move the figure; the
    // ratios compare the client with the bare window measured in the same runs.
    state.counters["client_ms"] = Median(clientMs);
    state.counters["bare_ms"] = Median(bareMs);
    state.counters["time_ratio"] = Median(bareMs) > 0 ? Median(clientMs) / Median(bareMs) : 0;
    state.counters["client_pss_MiB"] = Median(clientPss);
    state.counters["bare_pss_MiB"] = Median(barePss);
    state.counters["pss_ratio"] = Median(barePss) > 0 ? Median(clientPss) / Median(barePss) : 0;
    state.counters["client_dirty_MiB"] = Median(clientDirty);
    state.counters["bare_dirty_MiB"] = Median(bareDirty);
    state.counters["dirty_ratio"] = Median(bareDirty) > 0 ? Median(clientDirty) / Median(bareDirty) : 0;
}
BENCHMARK(BM_ClientStartAgainstBareWebView)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace telvara::testing
