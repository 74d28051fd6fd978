// A temporary copy of the demo installation with its own demo service, for the real client.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The port a demo service reports in its log ("listening on 127.0.0.1:N"); empty when it
// reports none within timeout.
inline std::string WaitListeningPort(const fs::path& log, std::chrono::milliseconds timeout = 5s)
{
    std::string port;
    WaitFor(
        [&] {
            const std::string text = ReadText(log);
            const auto at = text.find("listening on 127.0.0.1:");
            if (at == std::string::npos)
                return false;
            port = text.substr(at + 23, text.find_first_not_of("0123456789", at + 23) - at - 23);
            return !port.empty();
        },
        timeout);
    return port;
}

// Starts the demo service on port (0: one the system chooses) with the shipped pages; its log
// says when it listens and where (WaitListeningPort).
inline Child StartDemoService(int port, const fs::path& log)
{
    return Child({std::string(TELVARA_BINARY_DIR) + "/telvara-demo-service", "--port", std::to_string(port), "--root",
                  std::string(TELVARA_SOURCE_DIR) + "/service/www"},
                 log);
}

// A copy of the demo installation with private configuration and runtime folders, pointed at
// by the XDG variables so autorun, the registry store and the instance lock stay in the test.
class TempInstallation {
public:
    TempInstallation()
    {
        m_install = m_root / "install";
        fs::copy(fs::path(TELVARA_BINARY_DIR) / "demo-install", m_install, fs::copy_options::recursive);
        // Earlier runs of the demo installation leave their updater log behind.
        fs::remove(UpdaterLog());
        for (const char* dir : {"config-home", "config-dirs", "data-home", "runtime"}) {
            fs::create_directories(m_root / dir);
        }
        chmod((m_root / "runtime").c_str(), 0700);
        m_environment.Set("XDG_CONFIG_HOME", (m_root / "config-home").string());
        m_environment.Set("XDG_CONFIG_DIRS", (m_root / "config-dirs").string());
        m_environment.Set("XDG_RUNTIME_DIR", (m_root / "runtime").string());
        // Cookies and local storage of the client stay in the test as well.
        m_environment.Set("XDG_DATA_HOME", (m_root / "data-home").string());
        m_environment.Set("WEBKIT_DISABLE_COMPOSITING_MODE", "1");
        m_environment.Set("TELVAUPDATE_SLEEP", "30");
    }
    const fs::path& Root() const { return m_root; }
    const fs::path& Folder() const { return m_install; }
    std::string FolderText() const { return m_install.string() + "/"; }
    fs::path UpdaterLog() const { return m_install / "update" / "telvaupdate.log"; }
    fs::path SettingFile() const { return m_install / "setting.ini"; }
    // What the demo service StartService starts writes: where it listens, what its pages report.
    fs::path ServiceLog() const { return m_root / "service.log"; }

    // Starts the demo service and writes host.dat for its port; false when it does not start.
    bool StartService()
    {
        m_service = StartDemoService(0, ServiceLog());
        const std::string port = WaitListeningPort(ServiceLog());
        if (port.empty())
            return false;
        const std::string base = "http://127.0.0.1:" + port;
        m_homeLink = base + "/index.html";
        const std::string command = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl host make --home " + m_homeLink +
                                    " --login " + base + "/login.html --regedit " + base + "/regist.html --out " +
                                    (m_install / "host.dat").string() + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    const std::string& HomeLink() const { return m_homeLink; }

    // Replaces the demo updater with one that becomes its own sleep, so ending it leaves no
    // child behind holding this test program's output open.
    void UseSingleProcessUpdater()
    {
        const fs::path updater = m_install / "update" / "telvaupdate";
        WriteText(updater, "#!/bin/sh\n"
                           "dir=$(cd \"$(dirname \"$0\")\" && pwd)\n"
                           "{ printf -- '--- %s pid %s\\n' \"$(date '+%Y-%m-%d %H:%M:%S')\" \"$$\"\n"
                           "  for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >>\"$dir/telvaupdate.log\"\n"
                           "exec sleep \"${TELVAUPDATE_SLEEP:-30}\"\n");
        fs::permissions(updater, fs::perms::owner_all);
    }

    // The autorun entry that makes the client start silently in the tray.
    void EnableAutoRun()
    {
        fs::create_directories(m_root / "config-dirs" / "autostart");
        WriteText(m_root / "config-dirs" / "autostart" / "veltranoxis.desktop",
                  "[Desktop Entry]\nType=Application\nName=veltranoxis\nExec=" + (m_install / "telvara").string() +
                      "\n");
    }

    // The updater runs the log records, each as its list of arguments and its pid.
    struct UpdaterRun {
        long pid = 0;
        std::vector<std::string> arguments;
    };
    std::vector<UpdaterRun> UpdaterRuns() const
    {
        std::vector<UpdaterRun> runs;
        std::istringstream lines(ReadText(UpdaterLog()));
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("--- ", 0) == 0) {
                UpdaterRun run;
                const auto at = line.rfind(" pid ");
                if (at != std::string::npos)
                    run.pid = std::stol(line.substr(at + 5));
                runs.push_back(run);
            } else if (!runs.empty()) {
                runs.back().arguments.push_back(line);
            }
        }
        return runs;
    }

private:
    testing::TempFolder m_folder{"telvara-shell"};
    fs::path m_root = m_folder.Root();
    fs::path m_install;
    // Given back once the service has ended.
    ScopedEnvironment m_environment;
    Child m_service;
    std::string m_homeLink;
};

} // namespace telvara::testing
