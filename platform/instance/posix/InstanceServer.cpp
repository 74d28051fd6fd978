// The running instance's socket server on the GLib loop: accepting, reading frames, answering and delivering.
#include "platform/instance/SingleInstance.h"

#include <errno.h>
#include <glib-unix.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "diag/Report.h"
#include "platform/framework/CallbackGuard.h"
#include "platform/instance/posix/InstanceConnection.h"
#include "platform/instance/posix/LocalSocketAddress.h"

namespace telvara {
namespace {

// A later start sends one message and goes, so a few connections at once are plenty; more are
// refused so that nobody can pile up open descriptors in this process.
constexpr std::size_t kMaxConnections = 16;
// A sender writes its whole frame at once; a connection still incomplete after this long has
// stalled and is closed so that it cannot hold its place.
constexpr guint kConnectionTimeoutMs = 2000;
// Starts connect one at a time and the accept loop drains the queue, so a short one suffices.
constexpr int kListenBacklog = 8;
// The socket file is this user's alone, like the folder it lies in.
constexpr mode_t kSocketFileMode = 0600;
// Frames are read in chunks of this size; a longer payload takes several reads.
constexpr std::size_t kReadChunkBytes = 4096;

} // namespace

bool SingleInstance::Listen(RequestHandler handler)
{
    if (!m_lockFd.IsValid() || m_listenFd.IsValid()) {
        return false;
    }
    sockaddr_un address;
    if (!FillLocalSocketAddress(m_paths.socketFile, address)) {
        return false;
    }
    // Holding the lock makes any socket file here a leftover of an instance that is gone.
    unlink(m_paths.socketFile.c_str());
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.IsValid()) {
        return false;
    }
    if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd.Get(), kListenBacklog) != 0) {
        Report(ReportLevel::Trace, "instance socket %s: %s\n", m_paths.socketFile.c_str(), g_strerror(errno));
        return false;
    }
    chmod(m_paths.socketFile.c_str(), kSocketFileMode);
    m_listenFd = std::move(fd);
    m_handler = std::move(handler);
    m_listenSource = g_unix_fd_add(m_listenFd.Get(), G_IO_IN, OnAcceptable, this);
    return true;
}

gboolean SingleInstance::OnAcceptable(gint, GIOCondition, gpointer self)
{
    Guarded("instance socket: accept failed", [&] { static_cast<SingleInstance*>(self)->Accept(); });
    return G_SOURCE_CONTINUE;
}

void SingleInstance::Accept()
{
    for (;;) {
        UniqueFd fd(accept4(m_listenFd.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.IsValid()) {
            return; // EAGAIN: no more waiting connections
        }
        ucred peer{};
        socklen_t length = sizeof peer;
        if (getsockopt(fd.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
            Report(ReportLevel::Trace, "instance socket: refused a peer of another user\n");
            continue;
        }
        if (m_connections.size() >= kMaxConnections) {
            Report(ReportLevel::Trace, "instance socket: too many connections, one refused\n");
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->owner = this;
        connection->fd = std::move(fd);
        connection->ioSource = g_unix_fd_add(connection->fd.Get(), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                             OnReadable, connection.get());
        connection->timeoutSource = g_timeout_add(kConnectionTimeoutMs, OnConnectionTimeout, connection.get());
        m_connections.push_back(std::move(connection));
    }
}

gboolean SingleInstance::OnReadable(gint fd, GIOCondition, gpointer data)
{
    auto* connection = static_cast<Connection*>(data);
    SingleInstance* self = connection->owner;
    const std::optional<gboolean> answer = Guarded(
        "instance socket: reading a connection failed", std::optional<gboolean>(), [&]() -> std::optional<gboolean> {
            std::uint8_t buffer[kReadChunkBytes];
            for (;;) {
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got > 0) {
                    const auto state =
                        connection->reader.Feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
                    if (state == InstanceFrameReader::State::Malformed) {
                        Report(ReportLevel::Trace, "instance socket: message refused: %s\n",
                               connection->reader.Error().c_str());
                        self->Close(connection, kReplyRefused);
                        return G_SOURCE_REMOVE;
                    }
                    if (state == InstanceFrameReader::State::Complete) {
                        self->m_pending.push_back(connection->reader.GetMessage());
                        // Delivered at the priority of the page's own events: an idle source would wait
                        // behind a page that keeps the loop busy. A delivery already running (a handler in a
                        // nested loop) takes the new message when its handler returns.
                        if (self->m_deliverSource == 0 && !self->m_delivering) {
                            self->m_deliverSource = g_idle_add_full(G_PRIORITY_DEFAULT, OnDeliver, self, nullptr);
                        }
                        self->Close(connection, kReplyAccepted);
                        return G_SOURCE_REMOVE;
                    }
                    continue;
                }
                if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
                    return G_SOURCE_CONTINUE;
                }
                Report(ReportLevel::Trace, "instance socket: connection ended before a whole message\n");
                self->Close(connection, std::nullopt);
                return G_SOURCE_REMOVE;
            }
        });
    if (answer)
        return *answer;
    // A connection whose reading failed is in no known state: it is closed without an answer.
    self->Close(connection, std::nullopt);
    return G_SOURCE_REMOVE;
}

gboolean SingleInstance::OnConnectionTimeout(gpointer data)
{
    auto* connection = static_cast<Connection*>(data);
    connection->timeoutSource = 0;
    Guarded("instance socket: closing a slow connection failed", [&] {
        Report(ReportLevel::Trace, "instance socket: a slow connection was closed\n");
        connection->owner->Close(connection, kReplyRefused);
    });
    return G_SOURCE_REMOVE;
}

gboolean SingleInstance::OnDeliver(gpointer data)
{
    auto* self = static_cast<SingleInstance*>(data);
    self->m_deliverSource = 0;
    self->m_delivering = true;
    while (!self->m_pending.empty()) {
        const InstanceMessage message = std::move(self->m_pending.front());
        self->m_pending.pop_front();
        Guarded("instance request handler failed", [&] {
            if (self->m_handler) {
                self->m_handler(message);
            }
        });
    }
    self->m_delivering = false;
    return G_SOURCE_REMOVE;
}

void SingleInstance::Close(Connection* connection, std::optional<std::uint8_t> reply)
{
    if (reply) {
        const std::uint8_t byte = *reply;
        (void)send(connection->fd.Get(), &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    // Called from the connection's own fd callback, which then returns G_SOURCE_REMOVE; removing
    // an already-destroyed source id would be an error, so only live sources are removed here.
    GSource* io = connection->ioSource != 0 ? g_main_context_find_source_by_id(nullptr, connection->ioSource) : nullptr;
    if (io != nullptr && !g_source_is_destroyed(io)) {
        g_source_destroy(io);
    }
    if (connection->timeoutSource != 0) {
        g_source_remove(connection->timeoutSource);
    }
    // Dropping the connection closes its socket.
    m_connections.remove_if([connection](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
}

} // namespace telvara
