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
#include "bench/app/Median.h"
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

// Whether everything the page sent and was sent arrived.
bool NothingLost(const SoakResult& result, int commands, int frameCalls)
{
    return result.finished && result.commandsAnswered == commands && result.frameCallsSeen == frameCalls;
}

// The installation and service both soaks use, and the soak page's address with its counts in
// the fragment (a link of host.dat cannot hold "=").
struct SoakSetUp {
    explicit SoakSetUp(bool compositing) { UseCompositing(compositing); }
    TempInstallation install;
    int commands = CountFromEnvironment("TELVARA_SOAK_COMMANDS", 10000);
    int frameCalls = CountFromEnvironment("TELVARA_SOAK_HANDOFFS", 1000);
    std::string base, page;
    std::string pristineSetting;

    std::optional<std::string> Start()
    {
        if (auto problem = StartDemoInstallation(install))
            return problem;
        if (!UseClientWindowSize(install))
            return std::string("setting.ini could not be written");
        base = install.HomeLink().substr(0, install.HomeLink().rfind('/'));
        page = base + "/soak.html#" + std::to_string(commands) + "/" + std::to_string(frameCalls);
        pristineSetting = ReadText(install.SettingFile());
        return std::nullopt;
    }
};

// The client: the commands come from its main page, the frame calls are external-account
// hand-offs sent one at a time over its socket; the page stores its counts through the exit
// page's "keep running" choice.
SoakResult SoakClient(SoakSetUp& setUp)
{
    TempInstallation& install = setUp.install;
    const fs::path log = install.Root() / "soak.log";
    fs::remove(log);
    // Every run starts from the installation's own settings, not the counts of the run before.
    WriteText(install.SettingFile(), setUp.pristineSetting);
    // TELVARA_SOAK_WRAPPER runs the client under a tool, e.g. "heaptrack -o /tmp/soak".
    std::vector<std::string> command;
    if (const char* wrapper = std::getenv("TELVARA_SOAK_WRAPPER")) {
        std::istringstream words(wrapper);
        for (std::string word; words >> word;)
            command.push_back(word);
    }
    command.push_back((install.Folder() / "telvara").string());
    Child client(command, log);
    if (!WaitFor([&] { return ReadText(log).find(kMainPageReadyTrace) != std::string::npos; }, 60s))
        return {};
    // The page starts on the first hand-off, so the first measurement finds the client at rest.
    SoakResult result = Soak(
        client.Pid(),
        [&] {
            auto paths = InstancePathsFor("Telvara", install.FolderText());
            for (int i = 0; paths && i < setUp.frameCalls; ++i) {
                auto record = BuildHandoffRecord(3, "soak-" + std::to_string(i));
                if (record)
                    SendToRunningInstance(*paths, InstanceMessageKind::Handoff, *record);
            }
        },
        [&] { return profile::GetString(install.SettingFile().string(), "Setting", "tipAgain", ""); });
    client.Stop();
    return result;
}

// The same page in a bare web view that answers the commands and makes the frame calls itself.
SoakResult SoakBareWebView(SoakSetUp& setUp)
{
    const fs::path log = setUp.install.Root() / "bare-soak.log";
    fs::remove(log);
    Child bare({std::string(TELVARA_BINARY_DIR) + "/bench/app/bare_soak_view", kBarePageSize, setUp.page,
                std::to_string(setUp.frameCalls)},
               log);
    if (!WaitFor([&] { return ReadText(log).find("load-finished") != std::string::npos; }, 60s))
        return {};
    SoakResult result = Soak(
        bare.Pid(), [&] { kill(bare.Pid(), SIGUSR1); },
        [&] {
            const std::string text = ReadText(log);
            const auto at = text.find("counts ");
            return at == std::string::npos ? std::string() : text.substr(at + 7, text.find('\n', at) - at - 7);
        });
    bare.Stop();
    return result;
}

// The client and the bare web view take turns, one soak each per run: a program's growth moves
// by several MiB from run to run, so the figures are medians over the runs.
void BM_SoakClientAgainstBareWebView(benchmark::State& state)
{
    const bool compositing = state.range(0) != 0;
    SoakSetUp setUp(compositing);
    state.SetLabel(CompositingName(compositing));
    if (auto error = setUp.Start()) {
        state.SkipWithError(error->c_str());
        return;
    }
    const std::string make = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl host make --home " + setUp.page +
                             " --login " + setUp.base + "/login.html --regedit " + setUp.base + "/regist.html --out " +
                             (setUp.install.Folder() / "host.dat").string() + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("host.dat could not be written");
        return;
    }
    setenv("TELVARA_TRACE_READY", "1", 1);
    std::vector<double> clientGrowth, bareGrowth, clientStart, bareStart, clientPeak, barePeak;
    for (auto _ : state) {
        SoakResult client, floor;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + clientGrowth.size()) % 2 == 0)
                client = SoakClient(setUp);
            else
                floor = SoakBareWebView(setUp);
        }
        if (!NothingLost(client, setUp.commands, setUp.frameCalls) ||
            !NothingLost(floor, setUp.commands, setUp.frameCalls)) {
            std::fprintf(stderr, "client %d/%d, bare %d/%d of %d/%d\n", client.commandsAnswered, client.frameCallsSeen,
                         floor.commandsAnswered, floor.frameCallsSeen, setUp.commands, setUp.frameCalls);
            state.SkipWithError("commands or frame calls were lost, or the soak page did not finish");
            return;
        }
        std::fprintf(stderr,
                     "%s run %zu client %6.1f -> %6.1f MiB (growth %5.1f, peak %6.1f)   bare %6.1f -> %6.1f MiB "
                     "(growth %5.1f, peak %6.1f)\n",
                     CompositingName(compositing), clientGrowth.size(), client.start.privateMiB, client.end.privateMiB,
                     client.end.privateMiB - client.start.privateMiB, client.peakPrivate, floor.start.privateMiB,
                     floor.end.privateMiB, floor.end.privateMiB - floor.start.privateMiB, floor.peakPrivate);
        clientGrowth.push_back(client.end.privateMiB - client.start.privateMiB);
        bareGrowth.push_back(floor.end.privateMiB - floor.start.privateMiB);
        clientStart.push_back(client.start.privateMiB);
        bareStart.push_back(floor.start.privateMiB);
        clientPeak.push_back(client.peakPrivate);
        barePeak.push_back(floor.peakPrivate);
    }
    if (clientGrowth.empty())
        return;
    // Private memory (not shared with any other process) is the growth figure; PSS moves with
    // whatever else on the machine maps the same libraries.
    state.counters["client_start_MiB"] = Median(clientStart);
    state.counters["bare_start_MiB"] = Median(bareStart);
    state.counters["client_growth_MiB"] = Median(clientGrowth);
    state.counters["bare_growth_MiB"] = Median(bareGrowth);
    state.counters["growth_over_bare_MiB"] = Median(clientGrowth) - Median(bareGrowth);
    state.counters["client_peak_MiB"] = Median(clientPeak);
    state.counters["bare_peak_MiB"] = Median(barePeak);
}
// Compositing on (the engine's default, as users run) first, then off.
BENCHMARK(BM_SoakClientAgainstBareWebView)
    ->ArgName("compositing")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(BenchRuns())
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
} // namespace telvara::testing
