// A Secret Service of the test's own: GNOME Keyring on a private session bus, its files in a
// temporary home, its login collection unlocked with a known password; and secret-tool to look
// into it as a user would.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/TempFolder.h"

namespace telvara::testing {

class PrivateKeyring {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    // The bus alone; StartKeyring puts the keyring on it.
    PrivateKeyring() : m_folder("telvara-keyring")
    {
        if (!m_folder.Valid() || !HaveCommand("dbus-daemon"))
            return;
        std::filesystem::create_directories(Home());
        std::filesystem::create_directories(RuntimeFolder());
        std::filesystem::permissions(RuntimeFolder(), std::filesystem::perms::owner_all);
        // No service files: nothing on this bus is started on demand (a lookup through
        // secret-tool must not start a keyring of the machine's own).
        const std::string socket = m_folder.File("bus");
        WriteFile(m_folder.File("bus.conf"),
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                  "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>session</type><listen>unix:path=" +
                      socket +
                      "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                      "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        m_bus = Child({"dbus-daemon", "--config-file=" + m_folder.File("bus.conf"), "--nofork", "--nopidfile"},
                      m_folder.File("bus.log"));
        if (WaitFor([&] { return std::filesystem::exists(socket); }, std::chrono::seconds(10)))
            m_address = "unix:path=" + socket;
    }
    ~PrivateKeyring()
    {
        StopKeyring();
        m_bus.Stop();
    }
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    static bool Installed() { return HaveCommand("gnome-keyring-daemon") && HaveCommand("secret-tool"); }

    // The bus's address; empty when it did not start.
    const std::string& BusAddress() const { return m_address; }
    std::string Home() const { return m_folder.File("home"); }
    std::string RuntimeFolder() const { return m_folder.File("run"); }
    std::string Log() const { return ReadText(m_folder.File("keyring.log")); }

    // Starts GNOME Keyring with its secrets component, unlocked, and waits until its default
    // collection is served.
    bool StartKeyring()
    {
        if (m_address.empty())
            return false;
        WriteFile(m_folder.File("password"), "keyring-test-password");
        m_keyring = Child({"env", "-u", "XDG_DATA_HOME", "-u", "XDG_CONFIG_HOME", "HOME=" + Home(),
                           "XDG_RUNTIME_DIR=" + RuntimeFolder(), "DBUS_SESSION_BUS_ADDRESS=" + m_address,
                           "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                          m_folder.File("keyring.log"), m_folder.File("password"));
        return WaitFor(
            [&] {
                return Tool("gdbus call --session --dest org.freedesktop.secrets --object-path "
                            "/org/freedesktop/secrets --method "
                            "org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null")
                           .value_or("")
                           .find("/collection/") != std::string::npos;
            },
            std::chrono::seconds(15));
    }
    // Ends the keyring; its name leaves the bus.
    void StopKeyring() { m_keyring.Stop(); }
    pid_t KeyringPid() const { return m_keyring.Pid(); }

    // secret-tool's answers, run as the user would on this bus.
    std::optional<std::string> Lookup(const Attributes& attributes)
    {
        return Tool("secret-tool lookup" + Shown(attributes));
    }
    bool Store(const Attributes& attributes, const std::string& secret)
    {
        WriteFile(m_folder.File("secret"), secret);
        return Tool("secret-tool store --label=test" + Shown(attributes) + " < '" + m_folder.File("secret") + "'")
            .has_value();
    }
    // Every item's attributes and secret, as "secret-tool search --all" prints them.
    std::string Search(const Attributes& attributes)
    {
        return Tool("secret-tool search --all" + Shown(attributes) + " 2>&1").value_or("");
    }
    // Locks the login collection as the desktop's lock screen would.
    bool Lock()
    {
        return Tool("gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                    "--method org.freedesktop.Secret.Service.Lock \"['/org/freedesktop/secrets/collection/login']\"")
            .has_value();
    }

    // Runs a shell command against this bus and home; its output when it succeeded.
    std::optional<std::string> Tool(const std::string& command) const
    {
        const std::string line = "env -u XDG_DATA_HOME HOME='" + Home() + "' XDG_RUNTIME_DIR='" + RuntimeFolder() +
                                 "' DBUS_SESSION_BUS_ADDRESS='" + m_address + "' timeout 20 " + command;
        FILE* pipe = popen(line.c_str(), "r");
        if (pipe == nullptr)
            return std::nullopt;
        std::string output;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        return pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
    }

private:
    static std::string Shown(const Attributes& attributes)
    {
        std::string text;
        for (const auto& [name, value] : attributes)
            text += " '" + name + "' '" + value + "'";
        return text;
    }

    TempFolder m_folder;
    Child m_bus;
    Child m_keyring;
    std::string m_address;
};

} // namespace telvara::testing
