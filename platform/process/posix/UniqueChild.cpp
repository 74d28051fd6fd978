// The child holder: looking at, waiting for and handing off a child process.
#include "platform/process/UniqueChild.h"

#include <errno.h>
#include <glib.h>
#include <sys/wait.h>

#include <utility>

namespace telvara {

UniqueChild::~UniqueChild()
{
    HandOff();
}

// The source is left with pid -1, so its destructor's HandOff does nothing.
UniqueChild::UniqueChild(UniqueChild&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_reaped(std::exchange(other.m_reaped, false)),
      m_status(std::exchange(other.m_status, std::nullopt))
{
}

UniqueChild& UniqueChild::operator=(UniqueChild&& other) noexcept
{
    // Without this guard, HandOff would clear the pid before it was copied back.
    if (this != &other) {
        HandOff();
        m_pid = std::exchange(other.m_pid, -1);
        m_reaped = std::exchange(other.m_reaped, false);
        m_status = std::exchange(other.m_status, std::nullopt);
    }
    return *this;
}

bool UniqueChild::IsRunning() const
{
    // A reaped pid may already belong to another process, so it is never looked at again.
    if (m_pid <= 0 || IsReaped())
        return false;
    siginfo_t info{};
    // WNOWAIT leaves the child waitable, and si_pid stays 0 while it has not exited; a waitid
    // error counts as not running.
    if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return false;
    return info.si_pid == 0;
}

std::optional<int> UniqueChild::Wait()
{
    if (m_pid <= 0 || IsReaped())
        return m_status;
    int status = 0;
    pid_t got = 0;
    // The wait is retried only when a signal interrupted it.
    do {
        got = waitpid(m_pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    // Whatever waitpid said, the id is no longer ours to signal or wait for.
    m_reaped = true;
    // A status is kept only when this pid was the one reaped; otherwise m_status stays as it was.
    if (got == m_pid)
        m_status = status;
    return m_status;
}

void UniqueChild::HandOff()
{
    // A child that is still unreaped gets a GLib child watch, which reaps it when it ends so it
    // does not stay a zombie after the holder lets go.
    if (m_pid > 0 && !IsReaped())
        g_child_watch_add(
            m_pid, [](GPid pid, gint, gpointer) { g_spawn_close_pid(pid); }, nullptr);
    // The holder returns to the same empty state as a moved-from one.
    m_pid = -1;
    m_reaped = false;
    m_status = std::nullopt;
}

} // namespace telvara
