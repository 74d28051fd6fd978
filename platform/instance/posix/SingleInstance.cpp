// SingleInstance: the object's lifetime and the lock file that makes one process the primary.
#include "platform/instance/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "diag/Report.h"
#include "platform/instance/posix/InstanceConnection.h"

namespace telvara {
namespace {

// The lock file is this user's alone.
constexpr mode_t kLockFileMode = 0600;

} // namespace

SingleInstance::SingleInstance(InstancePaths paths) : m_paths(std::move(paths)) {}

SingleInstance::~SingleInstance()
{
    // The loop ends only because each Close removes that connection from m_connections, so closing
    // from the front drains the list one connection at a time.
    while (!m_connections.empty()) {
        Close(m_connections.front().get(), std::nullopt);
    }
    if (m_deliverSource != 0) {
        g_source_remove(m_deliverSource);
    }
    if (m_listenSource != 0) {
        g_source_remove(m_listenSource);
    }
    // The socket file is unlinked only when this object opened the listening socket, so a
    // secondary never removes the primary's file; the lock is released last, after the socket is
    // gone.
    if (m_listenFd.IsValid()) {
        m_listenFd.Reset();
        unlink(m_paths.socketFile.c_str());
    }
    m_lockFd.Reset();
}

InstanceRole SingleInstance::Acquire()
{
    // A repeated call keeps the lock already held and reports Primary again.
    if (m_lockFd.IsValid()) {
        return InstanceRole::Primary;
    }
    UniqueFd fd(open(m_paths.lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode));
    if (!fd.IsValid()) {
        Report(ReportLevel::Trace, "instance lock %s cannot be opened: %s\n", m_paths.lockFile.c_str(),
               g_strerror(errno));
        return InstanceRole::Failed;
    }
    // A non-blocking exclusive lock: EWOULDBLOCK means another process holds it and is the
    // primary, and this process keeps the lock for as long as m_lockFd stays open.
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        // errno is saved before Reset, whose close could overwrite it.
        const int error = errno;
        fd.Reset();
        if (error == EWOULDBLOCK) {
            return InstanceRole::Secondary;
        }
        Report(ReportLevel::Trace, "instance lock %s cannot be taken: %s\n", m_paths.lockFile.c_str(),
               g_strerror(error));
        return InstanceRole::Failed;
    }
    m_lockFd = std::move(fd);
    return InstanceRole::Primary;
}

} // namespace telvara
