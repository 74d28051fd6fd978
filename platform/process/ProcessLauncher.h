// Starting and ending helper programs (the updater): the launcher service and its child handle.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace telvara {

struct LaunchRequest {
    std::string program;                // path of the executable; no shell is involved
    std::vector<std::string> arguments; // passed as separate arguments after argv[0]
    std::string workingDirectory;       // empty: the caller's
    // Variables set in the child's environment over the caller's (an empty value stays set, empty).
    std::vector<std::pair<std::string, std::string>> environment;
};

enum class TerminateResult {
    Terminated,    // the running child was killed and reaped
    AlreadyExited, // it had ended; nothing was signalled
};

// A started child process. It is reaped once it exits (by the GLib main loop's child watch,
// or by Terminate), and a child that has been reaped is never signalled again: its process
// id may belong to another program by then.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    virtual pid_t Pid() const = 0;
    virtual bool IsRunning() = 0;
    // Ends the child at once (SIGKILL) and reaps it.
    virtual TerminateResult Terminate() = 0;
    // The exit status once reaped (as waitpid reports it).
    virtual std::optional<int> ExitStatus() const = 0;
};

class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // Starts the program without waiting for it; null when it cannot be started.
    virtual std::unique_ptr<ChildProcess> Launch(const LaunchRequest& request) = 0;
};

// Sends a signal; tests replace it to see which process ids would be signalled.
using SignalSender = std::function<int(pid_t, int)>;

// The launcher on posix_spawn.
class PosixProcessLauncher : public ProcessLauncher {
public:
    explicit PosixProcessLauncher(SignalSender sender = {});
    std::unique_ptr<ChildProcess> Launch(const LaunchRequest& request) override;

private:
    SignalSender m_sender;
};

// The process-wide launcher the program uses; tests may replace it (not owned; null restores
// the posix_spawn launcher). Returns the previous one.
ProcessLauncher& CurrentProcessLauncher();
ProcessLauncher* SetProcessLauncher(ProcessLauncher* launcher);

} // namespace telvara
