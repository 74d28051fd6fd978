// A private X server (and tray host) for one test program.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

namespace telvara::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A private X server (and tray host) for this test program, so grabs, clicks and the tray
// selection never meet another test's. DISPLAY points at it while it runs.
class PrivateDisplay {
public:
    // The screen is given as Xvfb takes it: width x height x depth.
    explicit PrivateDisplay(const std::string& screen = "1280x800x24")
    {
        if (!HaveCommand("Xvfb")) {
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argv{"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp"};
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawnp(&m_server, "Xvfb", nullptr, nullptr, args.data(), environ);
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            return;
        }
        m_display = ":" + number;
        m_environment.Set("DISPLAY", m_display);
    }
    ~PrivateDisplay()
    {
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
    }
    bool Ready() const { return !m_display.empty(); }

private:
    pid_t m_server = -1;
    std::string m_display;
    ScopedEnvironment m_environment;
};

inline PrivateDisplay& TestDisplay()
{
    static PrivateDisplay display;
    return display;
}

// The tray host, at the top right of the screen.
inline Child StartTrayer(const fs::path& log)
{
    return Child({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120", "--height",
                  "32", "--SetDockType", "true"},
                 log);
}

} // namespace telvara::testing
