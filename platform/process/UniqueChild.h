// UniqueChild: the owning holder of a child process until it is reaped.
#pragma once

#include <sys/types.h>

#include <optional>

namespace telvara {

// Owns a child process id: until the child is reaped the id is ours, so it can be signalled
// without reaching another program. A holder that goes while its child is not reaped hands the
// child to a child watch of the default main context, which reaps it when it ends: no child
// stays a zombie. Moving passes the child on; it cannot be copied.
class UniqueChild {
public:
    UniqueChild() = default;
    explicit UniqueChild(pid_t pid) : m_pid(pid) {}
    ~UniqueChild();

    UniqueChild(UniqueChild&& other) noexcept;
    UniqueChild& operator=(UniqueChild&& other) noexcept;
    UniqueChild(const UniqueChild&) = delete;
    UniqueChild& operator=(const UniqueChild&) = delete;

    pid_t Pid() const { return m_pid; }
    bool IsReaped() const { return m_reaped; }
    // The status the child was reaped with (as waitpid reports it).
    std::optional<int> ExitStatus() const { return m_status; }

    // True while the child runs; looks without reaping it.
    bool IsRunning() const;
    // Waits for the child to end and reaps it; its status, or none when waitpid gave none. Either
    // way the child counts as reaped afterwards and is never waited for or signalled again.
    std::optional<int> Wait();
    // Records that a child watch reaped the child with status.
    void SetReaped(int status)
    {
        m_reaped = true;
        m_status = status;
    }

private:
    void HandOff();

    pid_t m_pid = -1;
    bool m_reaped = false;
    std::optional<int> m_status;
};

} // namespace telvara
