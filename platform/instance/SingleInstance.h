// Single instance per user and installation: a lock file held with flock and a local socket
// beside it that carries requests from later starts (raise, WM_COPYDATA, hand-off).
#pragma once

#include <glib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"
#include "platform/instance/InstanceProtocol.h"

namespace telvara {

struct InstancePaths {
    std::string name;       // the instance name
    std::string directory;  // private per-user directory
    std::string lockFile;   // directory/name.lock
    std::string socketFile; // directory/name.sock
};

// The instance name: "%s:%x:%x:%x:%x" of the application name, a hash of the installation
// folder, 8, the user id and 0. It is the same for every start of one installation by one
// user and differs between installations and users.
std::string MakeInstanceName(std::string_view appName, std::string_view installFolder, uid_t uid);

// $XDG_RUNTIME_DIR when it is a private directory of this user, else /tmp/telvara-<uid>
// (created mode 0700). None when neither is safe to use (for example owned by someone else).
std::optional<std::string> PrivateRuntimeDirectory();

// Paths for an installation in directory (default PrivateRuntimeDirectory); none when there is
// no usable directory or the socket path would be too long for a local socket address.
std::optional<InstancePaths> InstancePathsFor(std::string_view appName, std::string_view installFolder,
                                              std::optional<std::string> directory = std::nullopt);

enum class InstanceRole {
    Primary,   // this process holds the lock (and, after Listen, answers on the socket)
    Secondary, // another live process holds it
    Failed,    // the lock file could not be opened or locked for another reason
};

// The lock and the listening socket of the running instance. The lock is released when the
// object goes or the process dies, so a crashed instance never blocks the next start; a
// socket file left behind is removed and bound again by the next primary.
class SingleInstance {
public:
    // Called on the main loop after the message was accepted and answered, one message at a time
    // and in the order they arrived, even when a handler runs a nested loop.
    using RequestHandler = std::function<void(const InstanceMessage&)>;

    explicit SingleInstance(InstancePaths paths);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    InstanceRole Acquire();
    // Binds the socket and serves it on the default GLib main context; primary only.
    bool Listen(RequestHandler handler);
    bool IsPrimary() const { return m_lockFd.IsValid(); }
    const InstancePaths& Paths() const { return m_paths; }

private:
    struct Connection;
    static gboolean OnAcceptable(gint fd, GIOCondition condition, gpointer self);
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer connection);
    static gboolean OnConnectionTimeout(gpointer connection);
    static gboolean OnDeliver(gpointer self);
    void Close(Connection* connection, std::optional<std::uint8_t> reply);
    void Accept();

    InstancePaths m_paths;
    // Closing it releases the lock; the file stays so no other start races on it. Declared before
    // the socket, so the lock is the last thing let go.
    UniqueFd m_lockFd;
    UniqueFd m_listenFd;
    guint m_listenSource = 0;
    guint m_deliverSource = 0;
    bool m_delivering = false;
    RequestHandler m_handler;
    std::list<std::unique_ptr<Connection>> m_connections;
    std::list<InstanceMessage> m_pending;
};

enum class SendResult {
    Delivered,  // the running instance accepted the message
    Refused,    // it answered that the message was malformed
    NoInstance, // nobody listened within the time-out
    Invalid,    // the payload does not suit the kind; nothing was sent
    Failed,     // the connection broke or no answer came in time
};

// Sends one message to the running instance of paths, retrying the connection until timeout
// (a primary that has just started may not listen yet).
SendResult SendToRunningInstance(const InstancePaths& paths, InstanceMessageKind kind,
                                 std::span<const std::uint8_t> payload,
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

const char* SendResultName(SendResult result);

} // namespace telvara
