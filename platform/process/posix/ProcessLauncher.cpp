// posix_spawn launcher; each child is held by a UniqueChild until a child watch or Terminate reaps it.
#include "platform/process/ProcessLauncher.h"

#include <glib.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <string_view>

#include "diag/Report.h"
#include "platform/process/UniqueChild.h"

extern char** environ;

namespace telvara {
namespace {

class PosixChildProcess : public ChildProcess {
public:
    PosixChildProcess(pid_t pid, SignalSender sender) : m_child(pid), m_sender(std::move(sender))
    {
        m_watch = g_child_watch_add(pid, OnExited, this);
    }

    // A child that outlives its handle (an updater keeps running) is reaped by the holder's own
    // watch when it ends.
    ~PosixChildProcess() override
    {
        if (m_watch != 0) {
            g_source_remove(m_watch);
            m_watch = 0;
        }
    }

    pid_t Pid() const override { return m_child.Pid(); }

    // Looks without reaping, so the pid stays ours until Terminate or the watch reaps it.
    bool IsRunning() override { return m_child.IsRunning(); }

    TerminateResult Terminate() override
    {
        if (m_child.IsReaped()) {
            return TerminateResult::AlreadyExited;
        }
        if (m_watch != 0) {
            g_source_remove(m_watch);
            m_watch = 0;
        }
        // Until the child is reaped it is at least a zombie of ours, so the pid cannot have been
        // given to another process and the signal reaches only our child.
        const bool wasRunning = IsRunning();
        if (wasRunning) {
            m_sender ? m_sender(m_child.Pid(), SIGKILL) : kill(m_child.Pid(), SIGKILL);
        }
        m_child.Wait();
        return wasRunning ? TerminateResult::Terminated : TerminateResult::AlreadyExited;
    }

    std::optional<int> ExitStatus() const override { return m_child.ExitStatus(); }

private:
    static void OnExited(GPid, gint status, gpointer self)
    {
        auto* child = static_cast<PosixChildProcess*>(self);
        child->m_watch = 0;
        child->m_child.SetReaped(status);
    }

    UniqueChild m_child;
    SignalSender m_sender;
    guint m_watch = 0;
};

ProcessLauncher*& Current()
{
    static ProcessLauncher* launcher = nullptr;
    return launcher;
}

PosixProcessLauncher& Default()
{
    static PosixProcessLauncher launcher;
    return launcher;
}

} // namespace

PosixProcessLauncher::PosixProcessLauncher(SignalSender sender) : m_sender(std::move(sender)) {}

std::unique_ptr<ChildProcess> PosixProcessLauncher::Launch(const LaunchRequest& request)
{
    if (request.program.empty()) {
        return nullptr;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const std::string& argument : request.arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!request.workingDirectory.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, request.workingDirectory.c_str());
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // The caller's environment with the request's variables in place of any of the same name.
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        std::string_view name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& [key, value] : request.environment)
            replaced = replaced || name == key;
        if (!replaced)
            variables.emplace_back(text);
    }
    for (const auto& [key, value] : request.environment)
        variables.push_back(key + "=" + value);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int error = posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        Report(ReportLevel::Trace, "cannot start %s: %s\n", request.program.c_str(), g_strerror(error));
        return nullptr;
    }
    return std::make_unique<PosixChildProcess>(pid, m_sender);
}

ProcessLauncher& CurrentProcessLauncher()
{
    return Current() != nullptr ? *Current() : Default();
}

ProcessLauncher* SetProcessLauncher(ProcessLauncher* launcher)
{
    ProcessLauncher* previous = Current();
    Current() = launcher;
    return previous != nullptr ? previous : &Default();
}

} // namespace telvara
