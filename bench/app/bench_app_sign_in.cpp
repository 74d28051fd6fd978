// Sign-in through the whole client against a bare WebKitGTK window in the same run: the time
// from a main page's "$LOGIN_OK_MF" navigation to its SetMainLoginInfo being called, and the
// memory of each process tree once signed in.
#include <benchmark/benchmark.h>

#include "bench/app/BenchSetup.h"
#include "bench/app/DemoInstallation.h"
#include "bench/app/Median.h"
#include "bench/app/SignInRun.h"
#include "platform/files/Profile.h"

namespace telvara::testing {
namespace {

// The page's clock is coarsened to whole milliseconds. Each round starts at a random point of a
// tick, so the mean of many rounds is a true figure where their median would be a whole number.
double WarmMeanMs(const SignInRun& run)
{
    if (run.milliseconds.size() < 2)
        return 0;
    double sum = 0;
    for (std::size_t i = 1; i < run.milliseconds.size(); ++i)
        sum += run.milliseconds[i];
    return sum / static_cast<double>(run.milliseconds.size() - 1);
}

// Per run: the first round (cold), the mean of the others (warm), and the memory once signed in.
struct RunFigures {
    std::vector<double> firstMs, warmMs, pssMiB, dirtyMiB, processes;

    void Add(const SignInRun& run)
    {
        firstMs.push_back(run.milliseconds.front());
        warmMs.push_back(WarmMeanMs(run));
        pssMiB.push_back(run.pssMiB);
        dirtyMiB.push_back(run.dirtyMiB);
        processes.push_back(run.processes);
    }
};

void Print(const char* who, int iteration, const SignInRun& run)
{
    std::fprintf(stderr,
                 "run %d %-10s first %3.0f ms  warm mean %6.2f ms  PSS %6.1f MiB  dirty %6.1f MiB  %d processes\n",
                 iteration, who, run.milliseconds.front(), WarmMeanMs(run), run.pssMiB, run.dirtyMiB, run.processes);
}

void BM_SignInAgainstBareWebView(benchmark::State& state)
{
    const bool compositing = state.range(0) != 0;
    TempInstallation install;
    UseCompositing(compositing);
    state.SetLabel(CompositingName(compositing));
    if (auto problem = StartDemoInstallation(install)) {
        state.SkipWithError(problem->c_str());
        return;
    }
    if (!UseClientWindowSize(install)) {
        state.SkipWithError("setting.ini could not be written");
        return;
    }
    const std::string base = install.HomeLink().substr(0, install.HomeLink().rfind('/'));
    const std::string page = base + "/bench-login.html";
    const std::string make = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl host make --home " + page + " --login " +
                             base + "/login.html --regedit " + base + "/regist.html --out " +
                             (install.Folder() / "host.dat").string() + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("host.dat could not be written");
        return;
    }
    // Every client run starts from the installation's own settings, not the last run's sign-in.
    const std::string setting = install.SettingFile().string();
    const std::string pristineSetting = ReadText(setting);
    const SignInProbe client{
        [&] { return profile::GetString(setting, "Setting", "autoLogin", "") == std::to_string(kSignInRounds); },
        [&] { return profile::GetString(setting, "Setting", "tipAgain", "", 1 << 16); }};
    const std::string bare = std::string(TELVARA_BINARY_DIR) + "/bench/app/bare_webview";
    auto bareProbe = [&](const fs::path& log) {
        return SignInProbe{
            [log] {
                return ReadText(log).find("sign-in " + std::to_string(kSignInRounds) + "\n") != std::string::npos;
            },
            [log] {
                const std::string text = ReadText(log);
                const auto at = text.find("result ");
                return at == std::string::npos ? std::string() : text.substr(at + 7, text.find('\n', at) - at - 7);
            }};
    };
    const fs::path clientLog = install.Root() / "client.log";
    const fs::path eachLog = install.Root() / "bare-each.log";
    const fs::path batchLog = install.Root() / "bare-batch.log";

    RunFigures clientFigures, eachFigures, batchFigures;
    int iteration = 0;
    for (auto _ : state) {
        SignInRun runs[3];
        // The three programs take turns at going first, so none always meets a warmer disk cache.
        for (int turn = 0; turn < 3; ++turn) {
            switch ((turn + iteration) % 3) {
            case 0:
                WriteText(setting, pristineSetting);
                runs[0] = RunThroughSignIn({(install.Folder() / "telvara").string()}, clientLog, client);
                break;
            case 1:
                runs[1] = RunThroughSignIn({bare, kBarePageSize, "--sign-in=each", page}, eachLog, bareProbe(eachLog));
                break;
            default:
                runs[2] =
                    RunThroughSignIn({bare, kBarePageSize, "--sign-in=batch", page}, batchLog, bareProbe(batchLog));
                break;
            }
        }
        const char* names[3] = {"client", "bare-each", "bare-batch"};
        for (int i = 0; i < 3; ++i) {
            if (!runs[i].Usable()) {
                state.SkipWithError((std::string(names[i]) + ": " + runs[i].problem).c_str());
                return;
            }
            Print(names[i], iteration, runs[i]);
        }
        state.SetIterationTime(WarmMeanMs(runs[0]) / 1000.0);
        clientFigures.Add(runs[0]);
        eachFigures.Add(runs[1]);
        batchFigures.Add(runs[2]);
        ++iteration;
    }
    if (iteration == 0)
        return;
    // Medians over the runs of the per-run figures; each ratio sets the client against the bare
    // window of the same runs.
    const double clientMs = Median(clientFigures.warmMs);
    const double eachMs = Median(eachFigures.warmMs);
    const double batchMs = Median(batchFigures.warmMs);
    state.counters["client_ms"] = clientMs;
    state.counters["bare_each_ms"] = eachMs;
    state.counters["bare_batch_ms"] = batchMs;
    state.counters["ratio_each"] = eachMs > 0 ? clientMs / eachMs : 0;
    state.counters["ratio_batch"] = batchMs > 0 ? clientMs / batchMs : 0;
    state.counters["client_first_ms"] = Median(clientFigures.firstMs);
    state.counters["bare_first_ms"] = Median(eachFigures.firstMs);
    const double clientPss = Median(clientFigures.pssMiB);
    const double barePss = Median(eachFigures.pssMiB);
    state.counters["client_pss_MiB"] = clientPss;
    state.counters["bare_pss_MiB"] = barePss;
    state.counters["pss_ratio"] = barePss > 0 ? clientPss / barePss : 0;
    const double clientDirty = Median(clientFigures.dirtyMiB);
    const double bareDirty = Median(eachFigures.dirtyMiB);
    state.counters["client_dirty_MiB"] = clientDirty;
    state.counters["bare_dirty_MiB"] = bareDirty;
    state.counters["dirty_ratio"] = bareDirty > 0 ? clientDirty / bareDirty : 0;
    state.counters["client_processes"] = Median(clientFigures.processes);
    state.counters["bare_processes"] = Median(eachFigures.processes);
}
// Compositing on (the engine's default, as users run) first, then off.
BENCHMARK(BM_SignInAgainstBareWebView)
    ->ArgName("compositing")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Iterations(BenchRuns())
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace telvara::testing
