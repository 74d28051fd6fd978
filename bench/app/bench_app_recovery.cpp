// How soon a page comes back by itself after an outage: the client starts while its service is
// down, shows its error page, and the service starts at a different moment of the probe period in
// each run; the figure is the time from the service listening to the main page loaded again.
// Target: within 5 s during the first ten minutes of an outage.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "bench/app/DemoInstallation.h"
#include "bench/app/Median.h"
#include "tests/support/FreePort.h"

namespace telvara::testing {
namespace {

bool Contains(const fs::path& log, const std::string& part)
{
    return ReadText(log).find(part) != std::string::npos;
}

void BM_PageBackAfterTheServiceReturns(benchmark::State& state)
{
    if (!TestDisplay().Ready() && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X server");
        return;
    }
    TempInstallation install;
    install.UseSingleProcessUpdater();
    const std::optional<int> port = FreeLocalPort();
    if (!port) {
        state.SkipWithError("no free port");
        return;
    }
    const std::string base = "http://127.0.0.1:" + std::to_string(*port);
    const std::string hostFile = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl host make --home " + base +
                                 "/index.html --login " + base + "/login.html --regedit " + base +
                                 "/regist.html --out " + (install.Folder() / "host.dat").string() + " >/dev/null 2>&1";
    if (std::system(hostFile.c_str()) != 0) {
        state.SkipWithError("telvara-ctl could not write host.dat");
        return;
    }
    const fs::path debugLog = install.Root() / "debug.log";
    setenv("TELVARA_DEBUG_LOG", debugLog.c_str(), 1);
    std::vector<double> seconds;
    int run = 0;
    for (auto _ : state) {
        fs::remove(debugLog);
        Child client({(install.Folder() / "telvara").string()}, install.Root() / "client.log");
        if (!WaitFor([&] { return Contains(debugLog, "failed for a reason that can pass"); }, 30s)) {
            state.SkipWithError("the client never showed its error page");
            return;
        }
        // The service returns at another moment of the probe period in each run.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000 + 700 * run++));
        const fs::path serviceLog = install.Root() / ("service-" + std::to_string(run) + ".log");
        Child service = StartDemoService(*port, serviceLog);
        if (WaitListeningPort(serviceLog).empty()) {
            state.SkipWithError("the demo service did not start");
            return;
        }
        const auto answering = std::chrono::steady_clock::now();
        // The page's first document completing, or its frames starting to load, ends the retry.
        if (!WaitFor(
                [&] {
                    return Contains(debugLog, "works again") || Contains(debugLog, "ended while the page loads again");
                },
                60s)) {
            state.SkipWithError("the main page did not come back within 60 s");
            return;
        }
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - answering).count();
        state.SetIterationTime(elapsed);
        std::fprintf(stderr, "run %d: the main page was back %.2f s after its service answered\n", run, elapsed);
        seconds.push_back(elapsed);
        client.Stop();
        service.Stop();
    }
    unsetenv("TELVARA_DEBUG_LOG");
    if (seconds.empty())
        return;
    state.counters["median_s"] = Median(seconds);
    state.counters["max_s"] = *std::max_element(seconds.begin(), seconds.end());
}
BENCHMARK(BM_PageBackAfterTheServiceReturns)->UseManualTime()->Iterations(6)->Unit(benchmark::kSecond);

} // namespace
} // namespace telvara::testing
