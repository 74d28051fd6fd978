// Whole-process start of the client against a bare WebKitGTK window loading the same main page
// in the same run, with the engine's compositing on (the default) and off: the time from process
// start to the page's own report of its load event, and the PSS and private dirty memory summed
// over each process and its WebKit helper processes one second later.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/ReadyTrace.h"
#include "bench/app/BenchSetup.h"
#include "bench/app/DemoInstallation.h"
#include "bench/app/Median.h"
#include "bench/app/ProcessMemory.h"

namespace telvara::testing {
namespace {

struct Sample {
    double pageMs = 0; // process start to the page's report of its load event, stamped by the service
    double ownMs = 0;  // process start to the program's own report, as seen in its output
    double pss = 0;
    double dirtyMiB = 0;
    int processes = 0;
    std::string byProcess;
    bool ok = false;
};

// How long a program runs after its page has loaded before its memory is read: one second by
// default; TELVARA_BENCH_SETTLE_SECONDS=45 shows the memory at rest.
std::chrono::seconds SettleTime()
{
    const char* text = std::getenv("TELVARA_BENCH_SETTLE_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 1);
}

// Starts argv and waits for the main page's report at the service and for the program's own
// marker in its output; lets it settle, measures, and ends it.
Sample Measure(const std::vector<std::string>& argv, const fs::path& log, const std::string& marker,
               const fs::path& serviceLog)
{
    fs::remove(log);
    const std::size_t reportsBefore = PageLoadedStamps(serviceLog, "index").size();
    const long long startMicros = MonotonicMicros();
    const auto start = std::chrono::steady_clock::now();
    Child child(argv, log);
    Sample sample;
    bool reported = false;
    bool own = false;
    sample.ok = WaitFor(
        [&] {
            if (!own && ReadText(log).find(marker) != std::string::npos) {
                own = true;
                sample.ownMs =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            }
            if (!reported) {
                const std::vector<long long> stamps = PageLoadedStamps(serviceLog, "index");
                if (stamps.size() > reportsBefore) {
                    reported = true;
                    sample.pageMs = (stamps[reportsBefore] - startMicros) / 1000.0;
                }
            }
            return own && reported;
        },
        30s);
    std::this_thread::sleep_for(SettleTime());
    sample.pss = PssMiB(child.Pid());
    sample.dirtyMiB = PrivateDirtyMiB(child.Pid());
    sample.processes = static_cast<int>(ProcessTree(child.Pid()).size());
    sample.byProcess = PrivateDirtyByProcess(child.Pid());
    child.Stop();
    return sample;
}

void BM_ClientStartAgainstBareWebView(benchmark::State& state)
{
    const bool compositing = state.range(0) != 0;
    TempInstallation install;
    UseCompositing(compositing);
    if (auto problem = StartDemoInstallation(install)) {
        state.SkipWithError(problem->c_str());
        return;
    }
    if (!UseClientWindowSize(install)) {
        state.SkipWithError("setting.ini could not be written");
        return;
    }
    setenv("TELVARA_TRACE_READY", "1", 1);
    const std::string bare = std::string(TELVARA_BINARY_DIR) + "/bench/app/bare_webview";
    const fs::path serviceLog = install.Root() / "service.log";
    std::vector<double> clientMs, bareMs, clientOwn, bareOwn, clientPss, barePss, clientDirty, bareDirty;
    std::vector<double> clientProcesses, bareProcesses;
    for (auto _ : state) {
        // The two take turns at going first, so neither always meets a warmer disk cache.
        Sample client, floor;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + clientMs.size()) % 2 == 0)
                client = Measure({(install.Folder() / "telvara").string()}, install.Root() / "client.log",
                                 kMainPageReadyTrace, serviceLog);
            else
                floor = Measure({bare, kBarePageSize, install.HomeLink()}, install.Root() / "bare.log", "load-finished",
                                serviceLog);
        }
        if (!client.ok || !floor.ok) {
            state.SkipWithError(!client.ok ? "the client's main page did not report its load within 30 s"
                                           : "the bare window's page did not report its load within 30 s");
            return;
        }
        state.SetIterationTime(client.pageMs / 1000.0);
        std::fprintf(stderr,
                     "%s run %zu client %6.1f ms (own %6.1f) PSS %6.1f dirty %5.1f MiB %d proc   bare %6.1f ms (own "
                     "%6.1f) PSS %6.1f dirty %5.1f MiB %d proc\n  client: %s\n  bare:   %s\n",
                     CompositingName(compositing), clientMs.size(), client.pageMs, client.ownMs, client.pss,
                     client.dirtyMiB, client.processes, floor.pageMs, floor.ownMs, floor.pss, floor.dirtyMiB,
                     floor.processes, client.byProcess.c_str(), floor.byProcess.c_str());
        clientMs.push_back(client.pageMs);
        bareMs.push_back(floor.pageMs);
        clientOwn.push_back(client.ownMs);
        bareOwn.push_back(floor.ownMs);
        clientPss.push_back(client.pss);
        barePss.push_back(floor.pss);
        clientDirty.push_back(client.dirtyMiB);
        bareDirty.push_back(floor.dirtyMiB);
        clientProcesses.push_back(client.processes);
        bareProcesses.push_back(floor.processes);
    }
    if (clientMs.empty())
        return;
    // Medians over the runs, so one run slowed by the shared machine does not move the figure; the
    // ratios compare the client with the bare window measured in the same runs.
    auto ratio = [](const std::vector<double>& a, const std::vector<double>& b) {
        return Median(b) > 0 ? Median(a) / Median(b) : 0;
    };
    state.SetLabel(CompositingName(compositing));
    state.counters["client_ms"] = Median(clientMs);
    state.counters["bare_ms"] = Median(bareMs);
    state.counters["time_ratio"] = ratio(clientMs, bareMs);
    state.counters["own_trace_ratio"] = ratio(clientOwn, bareOwn);
    state.counters["client_pss_MiB"] = Median(clientPss);
    state.counters["bare_pss_MiB"] = Median(barePss);
    state.counters["pss_ratio"] = ratio(clientPss, barePss);
    state.counters["client_dirty_MiB"] = Median(clientDirty);
    state.counters["bare_dirty_MiB"] = Median(bareDirty);
    state.counters["dirty_ratio"] = ratio(clientDirty, bareDirty);
    state.counters["client_processes"] = Median(clientProcesses);
    state.counters["bare_processes"] = Median(bareProcesses);
}
// Compositing on (the engine's default, as users run) first, then off.
BENCHMARK(BM_ClientStartAgainstBareWebView)
    ->ArgName("compositing")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(BenchRuns())
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace telvara::testing
