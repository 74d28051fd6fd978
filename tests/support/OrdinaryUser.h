// Running a check as an ordinary user, so that file permissions apply even when tests run as root.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace telvara::testing {

// Runs check in a child process as an unprivileged user (nobody) when the tests run as root,
// so that file permissions apply as they do for an ordinary user; otherwise runs it in a child
// as the current user. Returns true when check returned true.
inline bool RunAsOrdinaryUser(const std::function<bool()>& check)
{
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace telvara::testing
