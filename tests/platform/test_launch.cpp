// Process launch for the updater: separate arguments, immediate termination, reaping, no signal
// for a child that was already reaped, and the child holder underneath.
#include <gtest/gtest.h>

#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/MainLoop.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"
#include "platform/process/ProcessLauncher.h"
#include "platform/process/UniqueChild.h"

// The test process's environment, passed unchanged by SpawnShell to posix_spawn.
extern char** environ;

namespace telvara {
namespace {

using testing::RunUntil;

// Records each signal and then sends it with kill, so tests can count what a launcher sent.
struct SignalLog {
    std::vector<std::pair<pid_t, int>> sent;
    SignalSender Sender()
    {
        // Captures this, so the log must outlive every use of the returned sender.
        return [this](pid_t pid, int signal) {
            sent.emplace_back(pid, signal);
            return kill(pid, signal);
        };
    }
};

TEST(Launch, ArgumentsArriveSeparatelyWithoutAShell)
{
    const testing::TempFolder folder("telvara-launch");
    ASSERT_TRUE(folder.Valid());
    const std::string dir = folder.Root().string();
    const std::string out = dir + "/args.txt";
    // The launched program is a shell only to write its argv down; the launcher adds none.
    PosixProcessLauncher launcher;
    // Spaces, quotes, a dollar sign and a semicolon would be split, expanded or run if the
    // arguments were joined into a shell command line.
    const std::vector<std::string> arguments = {"vlxn", "1.2.0", "a b", "\"quoted\"", "$HOME", ";rm -rf x"};
    // With sh -c, the word after the script becomes $0 (the output file) and the rest become "$@",
    // each printed on its own line.
    LaunchRequest request{"/bin/sh", {"-c", "printf '%s\\n' \"$@\" > \"$0\"", out}, dir, {}};
    request.arguments.insert(request.arguments.end(), arguments.begin(), arguments.end());
    auto child = launcher.Launch(request);
    ASSERT_NE(child, nullptr);
    // Waits for the child to end and its status to be known.
    ASSERT_TRUE(RunUntil([&] { return !child->IsRunning() && child->ExitStatus().has_value(); }));
    EXPECT_EQ(*child->ExitStatus(), 0);
    std::ifstream file(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    // Each argument must arrive unchanged and in order.
    EXPECT_EQ(lines, arguments);
}

TEST(Launch, RequestedVariablesReplaceTheCallersInTheChild)
{
    const testing::TempFolder folder("telvara-launch-env");
    ASSERT_TRUE(folder.Valid());
    const std::string out = folder.Root().string() + "/env.txt";
    testing::ScopedEnvironment environment("http_proxy", "http://callers.example:1");
    PosixProcessLauncher launcher;
    LaunchRequest request{"/bin/sh",
                          {"-c", "printf '%s|%s|%s\\n' \"$http_proxy\" \"$no_proxy\" \"${HOME:+home}\" > \"$0\"", out},
                          "",
                          {}};
    // These entries must win over the caller's http_proxy set above.
    request.environment = {{"http_proxy", "http://gate.example:3128"}, {"no_proxy", "localhost,127.0.0.0/8"}};
    auto child = launcher.Launch(request);
    // The child's environment is fixed once it is launched, so unsetting the caller's variable now
    // cannot change what the child prints.
    environment.Unset("http_proxy");
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(RunUntil([&] { return !child->IsRunning() && child->ExitStatus().has_value(); }));
    std::ifstream file(out);
    std::string line;
    std::getline(file, line);
    // The caller's other variables stay.
    EXPECT_EQ(line, std::string("http://gate.example:3128|localhost,127.0.0.0/8|") + (getenv("HOME") ? "home" : ""));
}

TEST(Launch, MissingProgramGivesNoChild)
{
    PosixProcessLauncher launcher;
    EXPECT_EQ(launcher.Launch(LaunchRequest{"/nonexistent/update/telvaupdate", {}, {}, {}}), nullptr);
    // An empty program path also gives no child.
    EXPECT_EQ(launcher.Launch(LaunchRequest{"", {}, {}, {}}), nullptr);
}

TEST(Launch, TerminateEndsARunningChildAtOnceAndReapsIt)
{
    SignalLog log;
    PosixProcessLauncher launcher(log.Sender());
    auto child = launcher.Launch(LaunchRequest{"/bin/sleep", {"30"}, {}, {}});
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->IsRunning());
    const auto started = std::chrono::steady_clock::now();
    // The five-second bound shows Terminate does not wait out the 30 seconds of sleep.
    EXPECT_EQ(child->Terminate(), TerminateResult::Terminated);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_FALSE(child->IsRunning());
    ASSERT_TRUE(child->ExitStatus().has_value());
    EXPECT_TRUE(WIFSIGNALED(*child->ExitStatus()));
    // The child was ended by SIGKILL, not by a gentler signal.
    EXPECT_EQ(WTERMSIG(*child->ExitStatus()), SIGKILL);
    // Reaped: the pid is no child of ours any more.
    EXPECT_EQ(waitpid(child->Pid(), nullptr, WNOHANG), -1);
    EXPECT_EQ(child->Terminate(), TerminateResult::AlreadyExited);
    // The repeat Terminate sent nothing: the log holds only the first SIGKILL.
    EXPECT_EQ(log.sent.size(), 1u) << "a reaped child is never signalled again";
}

TEST(Launch, AChildReapedByTheMainLoopIsNeverSignalled)
{
    SignalLog log;
    PosixProcessLauncher launcher(log.Sender());
    auto child = launcher.Launch(LaunchRequest{"/bin/true", {}, {}, {}});
    ASSERT_NE(child, nullptr);
    // Turning the loop lets the launcher's child watch reap it.
    ASSERT_TRUE(RunUntil([&] { return child->ExitStatus().has_value(); })) << "the child watch reaps it";
    EXPECT_EQ(child->Terminate(), TerminateResult::AlreadyExited);
    EXPECT_TRUE(log.sent.empty());
}

TEST(Launch, AnExitedButUnreapedChildIsReapedWithoutASignal)
{
    SignalLog log;
    PosixProcessLauncher launcher(log.Sender());
    auto child = launcher.Launch(LaunchRequest{"/bin/true", {}, {}, {}});
    ASSERT_NE(child, nullptr);
    // No main loop runs here, so the child stays a zombie until Terminate.
    siginfo_t info{};
    // Polls about a second, 2 ms apart; WNOWAIT reports the exit without reaping, so the child
    // stays a zombie.
    for (int i = 0; i < 500 && info.si_pid == 0; ++i) {
        waitid(P_PID, static_cast<id_t>(child->Pid()), &info, WEXITED | WNOHANG | WNOWAIT);
        g_usleep(2000);
    }
    ASSERT_NE(info.si_pid, 0);
    EXPECT_FALSE(child->IsRunning());
    // Terminate finds the exit, reaps it and sends nothing.
    EXPECT_EQ(child->Terminate(), TerminateResult::AlreadyExited);
    EXPECT_TRUE(log.sent.empty());
    EXPECT_EQ(waitpid(child->Pid(), nullptr, WNOHANG), -1) << "reaped";
}

// Starts "sh -c script" directly, without the launcher and its child watch.
pid_t SpawnShell(const char* script)
{
    // posix_spawn takes non-const strings, hence the writable arrays and the copied script; any
    // failure gives -1.
    pid_t pid = -1;
    char shell[] = "/bin/sh";
    char option[] = "-c";
    std::string text = script;
    char* argv[] = {shell, option, text.data(), nullptr};
    return posix_spawn(&pid, shell, nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// True once the child is reaped: it is then no child of ours at all.
bool IsReapedChild(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves a zombie's status in place; only ECHILD means the pid is no child of ours,
    // that is, already reaped.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

TEST(UniqueChild, WaitReapsTheChildOnceAndKeepsItsStatus)
{
    UniqueChild child(SpawnShell("exit 3"));
    ASSERT_GT(child.Pid(), 0);
    const std::optional<int> status = child.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 3);
    EXPECT_TRUE(child.IsReaped());
    EXPECT_FALSE(child.IsRunning());
    EXPECT_TRUE(IsReapedChild(child.Pid()));
    // The second Wait returns the kept status without waiting again.
    EXPECT_EQ(child.Wait(), status) << "a reaped child is not waited for again";
}

TEST(UniqueChild, AChildWhoseHolderWentIsReapedByTheMainLoopWhenItEnds)
{
    const pid_t pid = SpawnShell("sleep 0.2");
    ASSERT_GT(pid, 0);
    {
        // The holder is destroyed while the child still runs.
        UniqueChild child(pid);
        EXPECT_TRUE(child.IsRunning());
    }
    // Destruction did not reap the child itself.
    EXPECT_FALSE(IsReapedChild(pid)) << "still running or a zombie, but not reaped by the holder itself";
    // After the holder is gone, the main loop must reap the child once it ends.
    EXPECT_TRUE(RunUntil([&] { return IsReapedChild(pid); })) << "the child was left a zombie";
}

TEST(UniqueChild, MovingPassesTheChildOn)
{
    const pid_t pid = SpawnShell("exit 0");
    ASSERT_GT(pid, 0);
    UniqueChild first(pid);
    UniqueChild second(std::move(first));
    // The moved-from holder keeps no pid and reports no running child.
    EXPECT_EQ(first.Pid(), -1);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_EQ(second.Pid(), pid);
    const std::optional<int> status = second.Wait();
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(Launch, ReplacingTheProcessLauncher)
{
    class FakeLauncher : public ProcessLauncher {
    public:
        // Counts calls, so the test sees that CurrentProcessLauncher reached it.
        int calls = 0;
        std::unique_ptr<ChildProcess> Launch(const LaunchRequest&) override
        {
            ++calls;
            return nullptr;
        }
    } fake;
    // SetProcessLauncher returns the launcher it replaces.
    ProcessLauncher* previous = SetProcessLauncher(&fake);
    EXPECT_EQ(CurrentProcessLauncher().Launch(LaunchRequest{"/bin/true", {}, {}, {}}), nullptr);
    EXPECT_EQ(fake.calls, 1);
    // After nullptr, the current launcher is no longer the fake.
    SetProcessLauncher(nullptr);
    EXPECT_NE(&CurrentProcessLauncher(), &fake);
    (void)previous;
}

} // namespace
} // namespace telvara
