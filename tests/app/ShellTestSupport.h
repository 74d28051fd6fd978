// Helpers for the shell's tests: a private X server with a tray host, a temporary installation
// with its own demo service, X window lookups and child processes.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempFolder.h"

extern char** environ;

namespace telvara::shelltest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline bool HaveCommand(const std::string& name)
{
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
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
    Child(const std::vector<std::string>& argv, const fs::path& output)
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

// A private X server (and tray host) for this test program, so grabs, clicks and the tray
// selection never meet another test's. DISPLAY points at it while it runs.
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        if (!HaveCommand("Xvfb")) {
            return;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argv{"Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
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
        setenv("DISPLAY", m_display.c_str(), 1);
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

// ---- X windows ----

struct XWindowInfo {
    Window id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool viewable = false;
    std::string name;
    std::optional<long> pid;
    int CentreX() const { return x + width / 2; }
    int CentreY() const { return y + height / 2; }
    bool Inside(const XWindowInfo& outer) const
    {
        return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
               y + height <= outer.y + outer.height;
    }
};

// Windows come and go while a test looks at them; a request about a window that has just gone
// fails, and the default handler would end the whole test program for it.
inline int IgnoreVanishedWindowError(Display*, XErrorEvent*)
{
    return 0;
}

class XConnection {
public:
    XConnection() : m_display(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreVanishedWindowError); }
    ~XConnection()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    bool Open() const { return m_display != nullptr; }

    // Every window on the screen, with its place in root coordinates.
    std::vector<XWindowInfo> AllWindows()
    {
        std::vector<XWindowInfo> all;
        Walk(DefaultRootWindow(m_display), all);
        return all;
    }
    std::vector<XWindowInfo> WindowsOf(pid_t pid)
    {
        std::vector<XWindowInfo> found;
        for (const XWindowInfo& w : AllWindows()) {
            if (w.pid && *w.pid == pid)
                found.push_back(w);
        }
        return found;
    }
    std::optional<XWindowInfo> Named(const std::string& name, std::optional<pid_t> pid = std::nullopt)
    {
        for (const XWindowInfo& w : AllWindows()) {
            if (w.name == name && (!pid || (w.pid && *w.pid == *pid)))
                return w;
        }
        return std::nullopt;
    }

private:
    void Walk(Window window, std::vector<XWindowInfo>& all)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowInfo info;
            info.id = children[i];
            XWindowAttributes a;
            if (!XGetWindowAttributes(m_display, children[i], &a))
                continue;
            Window ignored = 0;
            XTranslateCoordinates(m_display, children[i], DefaultRootWindow(m_display), 0, 0, &info.x, &info.y,
                                  &ignored);
            info.width = a.width;
            info.height = a.height;
            info.viewable = a.map_state == IsViewable;
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) && name != nullptr) {
                info.name = name;
                XFree(name);
            }
            info.pid = PidOf(children[i]);
            all.push_back(info);
            Walk(children[i], all);
        }
        if (children != nullptr)
            XFree(children);
    }
    std::optional<long> PidOf(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(m_display, "_NET_WM_PID", True);
        if (property == None)
            return std::nullopt;
        std::optional<long> pid;
        if (XGetWindowProperty(m_display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr) {
            if (items == 1 && format == 32)
                pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    Display* m_display;
};

inline int Xdotool(const std::string& arguments)
{
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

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

// ---- a temporary installation ----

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
        setenv("XDG_CONFIG_HOME", (m_root / "config-home").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (m_root / "config-dirs").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (m_root / "runtime").c_str(), 1);
        // Cookies and local storage of the client stay in the test as well.
        setenv("XDG_DATA_HOME", (m_root / "data-home").c_str(), 1);
        setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
        setenv("TELVAUPDATE_SLEEP", "30", 1);
    }
    const fs::path& Root() const { return m_root; }
    const fs::path& Folder() const { return m_install; }
    std::string FolderText() const { return m_install.string() + "/"; }
    fs::path UpdaterLog() const { return m_install / "update" / "telvaupdate.log"; }
    fs::path SettingFile() const { return m_install / "setting.ini"; }

    // Starts the demo service and writes host.dat for its port; false when it does not start.
    bool StartService()
    {
        const fs::path log = m_root / "service.log";
        m_service = Child({std::string(TELVARA_BINARY_DIR) + "/telvara-demo-service", "--port", "0", "--root",
                           std::string(TELVARA_SOURCE_DIR) + "/service/www"},
                          log);
        const std::string port = WaitListeningPort(log);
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
    Child m_service;
    std::string m_homeLink;
};

} // namespace telvara::shelltest
