// Soak: a running client takes 10,000 page commands (each answered by a script call into the
// page) and 1,000 external-account hand-offs over its socket, each answered by a script call into
// the page's frame; the page counts what arrived and stores the counts through the exit page, and
// the soak reports the memory of the process tree at rest before and after. A bare web view under
// the same page and the same number of frame calls is the floor it is measured against.
#include <benchmark/benchmark.h>

#include "app/ReadyTrace.h"
#include "platform/instance/SingleInstance.h"
#include "platform/files/Profile.h"
#include "bench/app/DemoInstallation.h"
#include "bench/app/ProcessMemory.h"
#include "bench/app/BenchSetup.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"

namespace telvara::testing {
namespace {

// The counts can be raised from the environment to tell warm-up from growth per command.
int CountFromEnvironment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text != nullptr ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

struct Memory {
    double privateMiB = 0;
    double pssMiB = 0;
};

// The memory of the process tree at rest: after a pause, the median of a few samples, so a
// collection in the page's script engine halfway through one sample does not decide the figure.
Memory RestingMemory(pid_t pid)
{
    std::this_thread::sleep_for(2s);
    std::vector<double> own, pss;
    for (int i = 0; i < 5; ++i) {
        own.push_back(PrivateMiB(pid));
        pss.push_back(PssMiB(pid));
        std::this_thread::sleep_for(400ms);
    }
    std::sort(own.begin(), own.end());
    std::sort(pss.begin(), pss.end());
    return {own[own.size() / 2], pss[pss.size() / 2]};
}

struct SoakResult {
    Memory start, end;
    double peakPrivate = 0;
    int commandsAnswered = 0;
    int frameCallsSeen = 0;
    bool finished = false;
};

// "answered/frame-calls" as the page reports them.
void ReadCounts(const std::string& counts, SoakResult& result)
{
    const auto slash = counts.find('/');
    if (slash == std::string::npos)
        return;
    result.commandsAnswered = std::atoi(counts.c_str());
    result.frameCallsSeen = std::atoi(counts.c_str() + slash + 1);
    result.finished = true;
}

// Measures a process at rest, lets it work, samples it until the page has reported its counts,
// and measures it at rest again.
template <typename Start, typename Counts>
SoakResult Soak(pid_t pid, Start startWork, Counts readCounts)
{
    SoakResult result;
    result.start = RestingMemory(pid);
    result.peakPrivate = result.start.privateMiB;
    startWork();
    const auto deadline = std::chrono::steady_clock::now() + 10min;
    std::string counts;
    while (ProcessAlive(pid) && std::chrono::steady_clock::now() < deadline) {
        counts = readCounts();
        if (counts.find('/') != std::string::npos)
            break;
        result.peakPrivate = std::max(result.peakPrivate, PrivateMiB(pid));
        std::this_thread::sleep_for(500ms);
    }
    if (ProcessAlive(pid))
        ReadCounts(counts, result);
    if (result.finished)
        result.end = RestingMemory(pid);
    result.peakPrivate = std::max(result.peakPrivate, result.end.privateMiB);
    return result;
}

void Report(benchmark::State& state, const SoakResult& result, int commands, int frameCalls)
{
    state.counters["commands_answered"] = result.commandsAnswered;
    state.counters["frame_calls_seen"] = result.frameCallsSeen;
    // Private memory (not shared with any other process) is the growth figure; PSS moves with
    // whatever else on the machine maps the same libraries.
    state.counters["private_start_MiB"] = result.start.privateMiB;
    state.counters["private_end_MiB"] = result.end.privateMiB;
    state.counters["private_peak_MiB"] = result.peakPrivate;
    state.counters["private_growth_MiB"] = result.end.privateMiB - result.start.privateMiB;
    state.counters["pss_start_MiB"] = result.start.pssMiB;
    state.counters["pss_end_MiB"] = result.end.pssMiB;
    if (!result.finished || result.commandsAnswered != commands || result.frameCallsSeen != frameCalls)
        state.SkipWithError("commands or frame calls were lost, or the soak page did not finish");
}

// The installation and service both soaks use, and the soak page's address with its counts in
// the fragment (a link of host.dat cannot hold "=").
struct SoakSetUp {
    explicit SoakSetUp(bool compositing) { UseCompositing(compositing); }
    TempInstallation install;
    int commands = CountFromEnvironment("TELVARA_SOAK_COMMANDS", 10000);
    int frameCalls = CountFromEnvironment("TELVARA_SOAK_HANDOFFS", 1000);
    std::string base, page;

    std::optional<std::string> Start()
    {
        if (auto problem = StartDemoInstallation(install))
            return problem;
        if (!UseClientWindowSize(install))
            return std::string("setting.ini could not be written");
        base = install.HomeLink().substr(0, install.HomeLink().rfind('/'));
        page = base + "/soak.html#" + std::to_string(commands) + "/" + std::to_string(frameCalls);
        return std::nullopt;
    }
};

// The client: the commands come from its main page, the frame calls are external-account
// hand-offs sent one at a time over its socket; the page stores its counts through the exit
// page's "keep running" choice.
void BM_SoakClient(benchmark::State& state)
{
    SoakSetUp setUp(state.range(0) != 0);
    state.SetLabel(CompositingName(state.range(0) != 0));
    if (auto error = setUp.Start()) {
        state.SkipWithError(error->c_str());
        return;
    }
    TempInstallation& install = setUp.install;
    const std::string make = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl host make --home " + setUp.page +
                             " --login " + setUp.base + "/login.html --regedit " + setUp.base + "/regist.html --out " +
                             (install.Folder() / "host.dat").string() + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("host.dat could not be written");
        return;
    }
    setenv("TELVARA_TRACE_READY", "1", 1);

    for (auto _ : state) {
        const fs::path log = install.Root() / "soak.log";
        // TELVARA_SOAK_WRAPPER runs the client under a tool, e.g. "heaptrack -o /tmp/soak".
        std::vector<std::string> command;
        if (const char* wrapper = std::getenv("TELVARA_SOAK_WRAPPER")) {
            std::istringstream words(wrapper);
            for (std::string word; words >> word;)
                command.push_back(word);
        }
        command.push_back((install.Folder() / "telvara").string());
        Child client(command, log);
        if (!WaitFor([&] { return ReadText(log).find(kMainPageReadyTrace) != std::string::npos; }, 60s)) {
            state.SkipWithError("the soak page did not load");
            return;
        }
        int delivered = 0;
        // The page starts on the first hand-off, so the first measurement finds the client at rest.
        const SoakResult result = Soak(
            client.Pid(),
            [&] {
                auto paths = InstancePathsFor("Telvara", install.FolderText());
                for (int i = 0; paths && i < setUp.frameCalls; ++i) {
                    auto record = BuildHandoffRecord(3, "soak-" + std::to_string(i));
                    if (record &&
                        SendToRunningInstance(*paths, InstanceMessageKind::Handoff, *record) == SendResult::Delivered)
                        ++delivered;
                }
            },
            [&] { return profile::GetString(install.SettingFile().string(), "Setting", "tipAgain", ""); });
        client.Stop();
        state.counters["handoffs_delivered"] = delivered;
        Report(state, result, setUp.commands, setUp.frameCalls);
    }
}
// Compositing on (the engine's default, as users run) first, then off.
BENCHMARK(BM_SoakClient)
    ->ArgName("compositing")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The same page in a bare web view that answers the commands and makes the frame calls itself.
void BM_SoakBareWebView(benchmark::State& state)
{
    SoakSetUp setUp(state.range(0) != 0);
    state.SetLabel(CompositingName(state.range(0) != 0));
    if (auto error = setUp.Start()) {
        state.SkipWithError(error->c_str());
        return;
    }
    for (auto _ : state) {
        const fs::path log = setUp.install.Root() / "bare-soak.log";
        Child bare({std::string(TELVARA_BINARY_DIR) + "/bench/app/bare_soak_view", kBarePageSize, setUp.page,
                    std::to_string(setUp.frameCalls)},
                   log);
        if (!WaitFor([&] { return ReadText(log).find("load-finished") != std::string::npos; }, 60s)) {
            state.SkipWithError("the soak page did not load");
            return;
        }
        const SoakResult result = Soak(
            bare.Pid(), [&] { kill(bare.Pid(), SIGUSR1); },
            [&] {
                const std::string text = ReadText(log);
                const auto at = text.find("counts ");
                return at == std::string::npos ? std::string() : text.substr(at + 7, text.find('\n', at) - at - 7);
            });
        bare.Stop();
        Report(state, result, setUp.commands, setUp.frameCalls);
    }
}
BENCHMARK(BM_SoakBareWebView)
    ->ArgName("compositing")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace telvara::testing
