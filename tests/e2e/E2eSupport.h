// Helpers for the user journeys: one X server, tray host, installation copy and demo service per
// journey, the client's windows found by name and size, screen pixels and the stored settings.
#pragma once

// gtest comes before the X headers, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"
#include "tests/support/FreePort.h"

#include <X11/Xutil.h>
#include <sys/inotify.h>

namespace telvara::testing {

inline constexpr auto kStartTimeout = 30s;
// How long the client may take to answer one input with something seen (a window, a repaint, a
// stored key) when the machine is busy with other tests; a wait returns as soon as it is seen.
inline constexpr auto kReact = 15s;
inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;
// The demo settings ask for a 1024 x 700 main window; the start-up window is 596 x 293 less one
// pixel each way.
inline constexpr int kMainWidth = 1024;
inline constexpr int kMainHeight = 700;
inline constexpr int kSplashWidth = 595;
inline constexpr int kSplashHeight = 292;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
    int Sum() const { return r + g + b; }
    // Close enough to count as the same colour after anti-aliasing and gradients.
    bool Near(const Rgb& other, int tolerance = 24) const
    {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
               std::abs(b - other.b) <= tolerance;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// Reads what the screen shows, straight from the X server.
class ScreenReader {
public:
    ScreenReader() : m_display(XOpenDisplay(nullptr)) {}
    ~ScreenReader()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    bool Open() const { return m_display != nullptr; }

    std::optional<Rgb> Pixel(int x, int y)
    {
        std::vector<Rgb> area = Area(x, y, 1, 1);
        if (area.empty())
            return std::nullopt;
        return area.front();
    }
    // The pixels of a rectangle, row by row; empty when the rectangle is off the screen.
    std::vector<Rgb> Area(int x, int y, int width, int height)
    {
        std::vector<Rgb> pixels;
        const int screen = DefaultScreen(m_display);
        if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > DisplayWidth(m_display, screen) ||
            y + height > DisplayHeight(m_display, screen)) {
            return pixels;
        }
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return pixels;
        pixels.reserve(static_cast<size_t>(width * height));
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                const unsigned long value = XGetPixel(image, column, row);
                pixels.push_back(Rgb{static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
                                     static_cast<int>(value & 0xff)});
            }
        }
        XDestroyImage(image);
        return pixels;
    }
    // A window's title as UTF-8 (_NET_WM_NAME): the plain name of a window with a Chinese title
    // comes in another encoding.
    std::string WindowTitle(Window window)
    {
        const Atom property = XInternAtom(m_display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(m_display, window, property, 0, 1024, False, utf8, &type, &format, &items, &after,
                               &data) == Success &&
            data != nullptr) {
            if (type == utf8 && format == 8)
                title.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
        return title;
    }
    // How many pixels of a rectangle are dark, as text is on a light field.
    int DarkPixels(int x, int y, int width, int height, int below = 330)
    {
        int count = 0;
        for (const Rgb& c : Area(x, y, width, height)) {
            if (c.Sum() < below)
                ++count;
        }
        return count;
    }

private:
    Display* m_display;
};

// Runs a command line and returns its standard output, or none when it fails.
inline std::optional<std::string> CommandOutput(const std::string& command)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    if (status != 0)
        return std::nullopt;
    return output;
}

// Calls a method of the client's status-notifier item or menu on the session bus as a tray host
// does: its printed answer, or "failed: " and the error.
inline std::string HostCall(const std::string& service, const std::string& path, const std::string& method,
                            const std::string& arguments)
{
    const std::string command = "gdbus call --session --timeout 5 --dest " + service + " --object-path " + path +
                                " --method " + method + " " + arguments + " 2>&1";
    return CommandOutput(command + " || echo failed: $?").value_or("failed: no shell");
}

// Whether a HostCall was answered.
inline bool Answered(const std::string& answer)
{
    return answer.rfind("failed: ", 0) != 0 && answer.find("\nfailed: ") == std::string::npos;
}

// The kernel's names (cut at 15 bytes) of the engine's helper processes.
inline constexpr const char* kWebProcessName = "WebKitWebProces";
inline constexpr const char* kNetworkProcessName = "WebKitNetworkPr";

// The process ids of a process's children of that program name.
inline std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name)
{
    std::vector<pid_t> children;
    const auto list = CommandOutput("pgrep -x -P " + std::to_string(parent) + " " + name);
    if (!list)
        return children;
    std::istringstream lines(*list);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            children.push_back(static_cast<pid_t>(std::stol(line)));
    }
    return children;
}

// The command line of a session bus of a journey's own listening at socket.
inline std::vector<std::string> SessionBusCommand(const fs::path& socket)
{
    return {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + socket.string()};
}

inline std::string CtlPath()
{
    return std::string(TELVARA_BINARY_DIR) + "/telvara-ctl";
}

// The settings as the client loads them, secrets deciphered, as key and value pairs.
inline std::map<std::string, std::string> StoredSettings(const fs::path& installFolder)
{
    std::map<std::string, std::string> settings;
    const auto text =
        CommandOutput(CtlPath() + " settings '" + installFolder.string() + "' --show-secrets 2>/dev/null");
    if (!text)
        return settings;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos)
            settings[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return settings;
}

inline std::string Point(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y);
}

// Saves a picture of the whole screen; used to leave evidence of a failed journey behind.
inline void SaveScreenshot(const fs::path& file)
{
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    std::system(("import -window root '" + file.string() + "' >/dev/null 2>&1").c_str());
}

// ---- the client's navigation trace, local page reads, iconify requests, stored keys ----

// The addresses the client wrote to its debug console as hexadecimal dumps (one dump for every
// committed navigation), in order. A dump's lines follow each other 16 bytes apart; a line that
// is not full, or a line whose address does not follow, ends the dump before it.
inline std::vector<std::string> DumpedAddresses(const std::string& log)
{
    std::vector<std::string> addresses;
    std::istringstream lines(log);
    std::string line;
    bool open = false;
    unsigned long expected = 0;
    while (std::getline(lines, line)) {
        if (line.size() < 11 || line.compare(8, 3, " | ") != 0 || line.find_first_not_of("0123456789ABCDEF") < 8) {
            open = false;
            continue;
        }
        const unsigned long address = std::stoul(line.substr(0, 8), nullptr, 16);
        std::string bytes;
        size_t at = 11;
        for (int cell = 0; cell < 16 && at + 2 <= line.size(); ++cell, at += 3) {
            const std::string hex = line.substr(at, 2);
            if (hex == "__")
                break;
            if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                !std::isxdigit(static_cast<unsigned char>(hex[1])))
                break;
            bytes += static_cast<char>(std::stoi(hex, nullptr, 16));
        }
        if (!open || address != expected)
            addresses.emplace_back();
        if (addresses.empty())
            addresses.emplace_back();
        addresses.back() += bytes;
        open = bytes.size() == 16;
        expected = (address + 16) & 0xFFFFFFFFul;
    }
    return addresses;
}

// "%E6%9C%AA" and the like turned back into their bytes; anything else is kept as it is.
inline std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The messages the client handed to the local error page of that name ("404Error.html" or
// "404SmallError.html"), in the order the client showed them, read from its navigation trace.
inline std::vector<std::string> ErrorPageMessages(const std::string& log, const std::string& page)
{
    std::vector<std::string> messages;
    const std::string marker = "/" + page + "?C=";
    for (const std::string& address : DumpedAddresses(log)) {
        const auto at = address.find(marker);
        if (at != std::string::npos && address.rfind("file://", 0) == 0)
            messages.push_back(PercentDecoded(address.substr(at + marker.size())));
    }
    return messages;
}

// Records which files of one folder are opened, such as the local pages the client loads: the
// moment the client reads its error page is seen even while nothing of it is on the screen.
class FolderReads {
public:
    explicit FolderReads(const fs::path& folder) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_OPEN) < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FolderReads()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FolderReads(const FolderReads&) = delete;
    FolderReads& operator=(const FolderReads&) = delete;
    bool Watching() const { return m_fd >= 0; }

    // How often the file of that name has been opened so far.
    int Opened(const std::string& name)
    {
        Drain();
        return static_cast<int>(std::count(m_opened.begin(), m_opened.end(), name));
    }

private:
    void Drain()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = m_fd >= 0 ? read(m_fd, buffer, sizeof buffer) : -1;
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    m_opened.emplace_back(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int m_fd;
    std::vector<std::string> m_opened;
};

// The requests the clients of this X server send the window manager to iconify a window. The
// journeys run without a window manager, so the request is what there is to see of a minimised
// window; it must be created before the request is sent.
class IconifyRequests {
public:
    IconifyRequests() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~IconifyRequests()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    IconifyRequests(const IconifyRequests&) = delete;
    IconifyRequests& operator=(const IconifyRequests&) = delete;
    bool Open() const { return m_display != nullptr; }

    // True once a request to iconify that window has arrived.
    bool Seen(Window window)
    {
        const Atom changeState = XInternAtom(m_display, "WM_CHANGE_STATE", False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == changeState &&
                event.xclient.data.l[0] == IconicState)
                m_iconified.push_back(event.xclient.window);
        }
        return std::find(m_iconified.begin(), m_iconified.end(), window) != m_iconified.end();
    }

private:
    Display* m_display;
    std::vector<Window> m_iconified;
};

// A key of the "Setting" section of setting.ini as stored, or none when it is not there: the
// exit choice is written there but not listed by `telvara-ctl settings`.
inline std::optional<std::string> StoredKey(const fs::path& installFolder, const std::string& key)
{
    std::istringstream lines(ReadText(installFolder / "setting.ini"));
    std::string line;
    bool inSetting = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inSetting = line == "[Setting]";
        } else if (inSetting && line.rfind(key + "=", 0) == 0) {
            return line.substr(key.size() + 1);
        }
    }
    return std::nullopt;
}

// Writes the installation's host.dat for these three links.
inline bool WriteHostFile(const fs::path& installFolder, const std::string& home, const std::string& login,
                          const std::string& regedit)
{
    return std::system((CtlPath() + " host make --home '" + home + "' --login '" + login + "' --regedit '" + regedit +
                        "' --out '" + (installFolder / "host.dat").string() + "' >/dev/null 2>&1")
                           .c_str()) == 0;
}

} // namespace telvara::testing
