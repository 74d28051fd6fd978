// The single-instance lock, its socket server on the GLib loop, and the sending client.
#include "platform/posix/SingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "diag/DebugLog.h"

namespace telvara {
namespace {

// Accept closes any connection beyond this count at once, so m_connections never holds more than
// this many peers.
constexpr std::size_t kMaxConnections = 16;
// Each accepted connection gets this long to send a whole message; OnConnectionTimeout then closes
// it with kReplyRefused.
constexpr guint kConnectionTimeoutMs = 2000;

// Folds each byte into the hash by XOR and then multiply, wrapping modulo 2^32; an empty string
// returns the starting value unchanged.
std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// True only for a real directory owned by this user with no group or other permission bits; lstat
// does not follow a symbolic link, and a missing path makes lstat fail and gives false.
bool IsPrivateDirectory(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & 077) == 0;
}

// Zeroes address first so sun_path stays NUL-terminated; a path of sizeof(sun_path) bytes or more
// is rejected, so with Linux's 108-byte sun_path the longest accepted path is 107 characters.
bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) {
    return false;
  }
  std::copy(path.begin(), path.end(), address.sun_path);
  return true;
}

} // namespace

// The app name followed by hex fields, so the lock and socket names differ by install folder and
// by user; uid 1000, for example, prints as 3e8 in the third field.
std::string MakeInstanceName(std::string_view appName, std::string_view installFolder, uid_t uid) {
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, ":%x:%x:%x:%x", Fnv1a(installFolder), 8u, static_cast<unsigned>(uid), 0u);
  return std::string(appName) + numbers;
}

// Prefers XDG_RUNTIME_DIR when it is absolute and passes IsPrivateDirectory; otherwise uses a
// per-user directory under /tmp, created with mode 0700 or, if one is already there, checked
// before use.
std::optional<std::string> PrivateRuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsPrivateDirectory(runtime)) {
    return std::string(runtime);
  }
  const std::string fallback = "/tmp/telvara-" + std::to_string(getuid());
  // EEXIST is accepted because an earlier run may have made the directory; the lstat checks below
  // decide whether the existing entry may be used.
  if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::nullopt;
  }
  struct stat info{};
  if (lstat(fallback.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
    return std::nullopt;  // a symbolic link or somebody else's directory
  }
  // A directory owned by this user but with looser permissions is tightened rather than rejected;
  // if chmod fails, no directory is returned.
  if ((info.st_mode & 077) != 0 && chmod(fallback.c_str(), 0700) != 0) {
    return std::nullopt;
  }
  return fallback;
}

// An explicit directory is used as given, without the ownership and permission checks
// PrivateRuntimeDirectory applies.
std::optional<InstancePaths> InstancePathsFor(std::string_view appName, std::string_view installFolder,
                                              std::optional<std::string> directory) {
  if (!directory) {
    directory = PrivateRuntimeDirectory();
    if (!directory) {
      return std::nullopt;
    }
  }
  InstancePaths paths;
  paths.name = MakeInstanceName(appName, installFolder, getuid());
  paths.directory = *directory;
  paths.lockFile = *directory + "/" + paths.name + ".lock";
  paths.socketFile = *directory + "/" + paths.name + ".sock";
  sockaddr_un address;
  // The lookup fails when the socket path would not fit in sockaddr_un, so a caller learns this
  // before Acquire or Listen.
  if (!FillAddress(paths.socketFile, address)) {
    return std::nullopt;
  }
  return paths;
}

// ---- the running instance ----

struct SingleInstance::Connection {
  // Back-pointer for the static GLib callbacks, which receive only the Connection as their data.
  SingleInstance* owner = nullptr;
  int fd = -1;
  // GLib source ids; zero means none is registered or it has already ended.
  guint ioSource = 0;
  guint timeoutSource = 0;
  // Collects bytes across OnReadable calls until a message is complete or malformed.
  InstanceFrameReader reader;
};

SingleInstance::SingleInstance(InstancePaths paths) : m_paths(std::move(paths)) {}

// Close removes each connection from m_connections, so taking front() until the list is empty
// never walks a list being erased; no reply is sent, so peers see the connection end without an
// answer byte.
SingleInstance::~SingleInstance() {
  while (!m_connections.empty()) {
    Close(m_connections.front().get(), std::nullopt);
  }
  if (m_deliverSource != 0) {
    g_source_remove(m_deliverSource);
  }
  if (m_listenSource != 0) {
    g_source_remove(m_listenSource);
  }
  if (m_listenFd >= 0) {
    close(m_listenFd);
    // The socket file is unlinked only when Listen bound it in this instance.
    unlink(m_paths.socketFile.c_str());
  }
  if (m_lockFd >= 0) {
    close(m_lockFd);  // releases the lock; the file stays so no other start races on it
  }
}

// A second call while the lock is held reports Primary again without reopening the file.
InstanceRole SingleInstance::Acquire() {
  if (m_lockFd >= 0) {
    return InstanceRole::Primary;
  }
  // O_NOFOLLOW refuses a symbolic link at the lock path; O_CREAT makes the file on first start.
  const int fd = open(m_paths.lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    ConsolePrintf("instance lock %s cannot be opened: %s\n", m_paths.lockFile.c_str(), g_strerror(errno));
    return InstanceRole::Failed;
  }
  // Non-blocking flock: EWOULDBLOCK means another process holds the lock, the normal Secondary
  // case, and any other error is Failed. The lock is held as long as m_lockFd stays open.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved before close can overwrite errno.
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) {
      return InstanceRole::Secondary;
    }
    ConsolePrintf("instance lock %s cannot be taken: %s\n", m_paths.lockFile.c_str(), g_strerror(error));
    return InstanceRole::Failed;
  }
  m_lockFd = fd;
  return InstanceRole::Primary;
}

bool SingleInstance::Listen(RequestHandler handler) {
  // Listening needs the lock from Acquire and no earlier successful Listen; either failure returns
  // false before the socket file is touched.
  if (m_lockFd < 0 || m_listenFd >= 0) {
    return false;
  }
  sockaddr_un address;
  if (!FillAddress(m_paths.socketFile, address)) {
    return false;
  }
  // Holding the lock makes any socket file here a leftover of an instance that is gone.
  unlink(m_paths.socketFile.c_str());
  // Non-blocking so that Accept can drain every waiting peer until accept4 fails.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    return false;
  }
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
    ConsolePrintf("instance socket %s: %s\n", m_paths.socketFile.c_str(), g_strerror(errno));
    close(fd);
    return false;
  }
  // Limits the socket to this user; Accept also checks each peer's uid, so a failing chmod is not
  // treated as an error.
  chmod(m_paths.socketFile.c_str(), 0600);
  m_listenFd = fd;
  m_handler = std::move(handler);
  // From here on OnAcceptable runs on the default main context whenever a peer is waiting; the
  // destructor removes this source.
  m_listenSource = g_unix_fd_add(fd, G_IO_IN, OnAcceptable, this);
  return true;
}

// Exceptions must not cross into GLib's C callback machinery, so they are caught here; the
// listening source stays installed either way.
gboolean SingleInstance::OnAcceptable(gint, GIOCondition, gpointer self) {
  try {
    static_cast<SingleInstance*>(self)->Accept();
  } catch (...) {
    ConsolePrintf("instance socket: accept failed\n");
  }
  return G_SOURCE_CONTINUE;
}

// Drains every waiting connection in one callback; accept4 failing, with EAGAIN or any other
// error, ends the loop.
void SingleInstance::Accept() {
  for (;;) {
    const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      return;  // EAGAIN: no more waiting connections
    }
    ucred peer{};
    socklen_t length = sizeof peer;
    // SO_PEERCRED gives the uid of the connecting process; peers of any other user are closed
    // without a reply.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != getuid()) {
      ConsolePrintf("instance socket: refused a peer of another user\n");
      close(fd);
      continue;
    }
    // Checked after the uid test, so a refused foreign peer never counts against the limit.
    if (m_connections.size() >= kMaxConnections) {
      ConsolePrintf("instance socket: too many connections, one refused\n");
      close(fd);
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->owner = this;
    connection->fd = fd;
    // The raw Connection pointer is the callback data; it stays valid while the unique_ptr in
    // m_connections owns it, until Close removes it.
    connection->ioSource = g_unix_fd_add(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, connection.get());
    connection->timeoutSource = g_timeout_add(kConnectionTimeoutMs, OnConnectionTimeout, connection.get());
    m_connections.push_back(std::move(connection));
  }
}

// Reads until the socket would block, feeding each chunk to the reader: a whole message closes
// with kReplyAccepted, a malformed one with kReplyRefused, and end of file or an error before a
// whole message closes with no reply.
gboolean SingleInstance::OnReadable(gint fd, GIOCondition, gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  SingleInstance* self = connection->owner;
  try {
    std::uint8_t buffer[4096];
    for (;;) {
      // got == 0 is end of file and falls through to the close below.
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got > 0) {
        const auto state = connection->reader.Feed(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(got)));
        if (state == InstanceFrameReader::State::Malformed) {
          ConsolePrintf("instance socket: message refused: %s\n", connection->reader.Error().c_str());
          // Close frees the connection, so the callback returns at once without touching it again.
          self->Close(connection, kReplyRefused);
          return G_SOURCE_REMOVE;
        }
        if (state == InstanceFrameReader::State::Complete) {
          // The message is queued rather than handled here, so the handler never runs inside this
          // fd callback.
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
      // On a non-blocking socket EAGAIN means all data so far is read; the source stays to wait
      // for the next G_IO_IN.
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
        return G_SOURCE_CONTINUE;
      }
      ConsolePrintf("instance socket: connection ended before a whole message\n");
      self->Close(connection, std::nullopt);
      return G_SOURCE_REMOVE;
    }
  } catch (...) {
    self->Close(connection, std::nullopt);
    return G_SOURCE_REMOVE;
  }
}

gboolean SingleInstance::OnConnectionTimeout(gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  // Zeroed first because this timer ends when the callback returns G_SOURCE_REMOVE, so Close must
  // not remove it again.
  connection->timeoutSource = 0;
  ConsolePrintf("instance socket: a slow connection was closed\n");
  connection->owner->Close(connection, kReplyRefused);
  return G_SOURCE_REMOVE;
}

// Drains the whole queue in one run, including messages queued while a handler runs a nested loop;
// m_delivering keeps OnReadable from scheduling a second delivery meanwhile.
gboolean SingleInstance::OnDeliver(gpointer data) {
  auto* self = static_cast<SingleInstance*>(data);
  // Cleared on entry so a message arriving after this run ends can schedule a fresh delivery.
  self->m_deliverSource = 0;
  self->m_delivering = true;
  while (!self->m_pending.empty()) {
    // Moved out and popped before the handler runs, so a handler that spins the loop and lets new
    // messages arrive still sees each message once.
    const InstanceMessage message = std::move(self->m_pending.front());
    self->m_pending.pop_front();
    try {
      if (self->m_handler) {
        self->m_handler(message);
      }
    } catch (...) {
      ConsolePrintf("instance request handler failed\n");
    }
  }
  self->m_delivering = false;
  return G_SOURCE_REMOVE;
}

// Sends the optional one-byte answer without blocking, with MSG_NOSIGNAL so a departed peer gives
// an error instead of SIGPIPE, then removes both sources, closes the fd and frees the Connection;
// the pointer is dangling afterwards.
void SingleInstance::Close(Connection* connection, std::optional<std::uint8_t> reply) {
  if (reply) {
    const std::uint8_t byte = *reply;
    (void)send(connection->fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  // Called from the connection's own fd callback, which then returns G_SOURCE_REMOVE; removing
  // an already-destroyed source id would be an error, so only live sources are removed here.
  GSource* io = connection->ioSource != 0 ? g_main_context_find_source_by_id(nullptr, connection->ioSource) : nullptr;
  if (io != nullptr && !g_source_is_destroyed(io)) {
    g_source_destroy(io);
  }
  if (connection->timeoutSource != 0) {
    // Zero when OnConnectionTimeout already ran, so only a pending timer is removed.
    g_source_remove(connection->timeoutSource);
  }
  close(connection->fd);
  m_connections.remove_if([connection](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
}

// ---- the sender ----

SendResult SendToRunningInstance(const InstancePaths& paths, InstanceMessageKind kind,
                                 std::span<const std::uint8_t> payload, std::chrono::milliseconds timeout) {
  // An empty result means the kind and payload cannot be framed; that is reported as Invalid
  // before any socket is made.
  auto frame = EncodeInstanceMessage(kind, payload);
  if (!frame) {
    return SendResult::Invalid;
  }
  sockaddr_un address;
  if (!FillAddress(paths.socketFile, address)) {
    return SendResult::Invalid;
  }
  // One deadline covers both the connect retries and the exchange below.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int fd = -1;
  for (;;) {
    fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      return SendResult::Failed;
    }
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      break;
    }
    const int error = errno;
    close(fd);
    fd = -1;
    // ENOENT (no socket file yet), ECONNREFUSED (no listener on it) and EAGAIN are retried every
    // 25 ms until the deadline; any other error, or the deadline passing, gives NoInstance.
    if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) || std::chrono::steady_clock::now() >= deadline) {
      return SendResult::NoInstance;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  // The exchange always gets at least 200 ms: a 1000 ms timeout with 950 ms spent connecting
  // leaves 50 ms, raised to 200.
  const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                             std::chrono::milliseconds(200));
  // Splits milliseconds into seconds and microseconds: 1250 ms becomes 1 s and 250000 µs.
  timeval limit{static_cast<time_t>(left.count() / 1000), static_cast<suseconds_t>((left.count() % 1000) * 1000)};
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::size_t sent = 0;
  while (sent < frame->size()) {
    const ssize_t n = send(fd, frame->data() + sent, frame->size() - sent, MSG_NOSIGNAL);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) {
        continue;
      }
      break;  // the receiver may have answered early (a refusal); read its answer below
    }
    sent += static_cast<std::size_t>(n);
  }
  // recv waits for the single answer byte up to SO_RCVTIMEO; a timeout or end of file leaves got
  // other than 1 and ends in Failed.
  std::uint8_t reply = 0;
  ssize_t got = 0;
  do {
    got = recv(fd, &reply, 1, 0);
  } while (got < 0 && errno == EINTR);
  close(fd);
  // Delivered also needs the whole frame to have gone out; a refusal counts as Refused even when
  // sending stopped early.
  if (got == 1 && reply == kReplyAccepted && sent == frame->size()) {
    return SendResult::Delivered;
  }
  if (got == 1 && reply == kReplyRefused) {
    return SendResult::Refused;
  }
  return SendResult::Failed;
}

const char* SendResultName(SendResult result) {
  switch (result) {
    case SendResult::Delivered: return "delivered";
    case SendResult::Refused: return "refused";
    case SendResult::NoInstance: return "no running instance";
    case SendResult::Invalid: return "invalid message";
    case SendResult::Failed: return "failed";
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer.
  return "failed";
}

} // namespace telvara
