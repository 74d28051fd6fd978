// Child processes of a test: started without a shell, output to a file, ended by their holder.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Polling.h"

extern char** environ;

namespace telvara::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline bool HaveCommand(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool ProcessAlive(pid_t pid)
{
    if (kill(pid, 0) != 0) {
        return false;
    }
    // A zombie has ended already.
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A child process started without a shell, with its output in a file; ended by the holder.
class Child {
public:
    Child() = default;
    // input, when given, is the child's standard input.
    Child(const std::vector<std::string>& argv, const fs::path& output, const fs::path& input = {})
    {
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (!input.empty())
            posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    Child(Child&& other) noexcept : m_pid(other.m_pid), m_status(other.m_status) { other.m_pid = -1; }
    Child& operator=(Child&& other) noexcept
    {
        Stop();
        m_pid = other.m_pid;
        m_status = other.m_status;
        other.m_pid = -1;
        return *this;
    }
    ~Child() { Stop(); }

    pid_t Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }
    // The exit code once the child has ended within timeout; none otherwise (or after a signal).
    std::optional<int> WaitExit(std::chrono::milliseconds timeout)
    {
        if (m_pid <= 0) {
            return m_status;
        }
        const bool ended = WaitFor(
            [&] {
                int status = 0;
                if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                    m_pid = -1;
                    m_status = WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::optional<int>(-1);
                    return true;
                }
                return false;
            },
            timeout);
        return ended ? m_status : std::nullopt;
    }
    void Stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            if (!WaitExit(3s)) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                m_pid = -1;
            }
        }
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace telvara::testing
