// A later start's side: sending one message to the running instance and reading its answer.
#include "platform/instance/SingleInstance.h"

#include <errno.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

#include "platform/UniqueFd.h"
#include "platform/instance/posix/LocalSocketAddress.h"

namespace telvara {
namespace {

// A primary that has just started may not listen yet; the sender tries again at this pace
// until its deadline.
constexpr std::chrono::milliseconds kConnectRetryInterval{25};
// However long the connection took, the frame and the answer still get at least this long.
constexpr std::chrono::milliseconds kShortestExchangeTime{200};

} // namespace

SendResult SendToRunningInstance(const InstancePaths& paths, InstanceMessageKind kind,
                                 std::span<const std::uint8_t> payload, std::chrono::milliseconds timeout)
{
    auto frame = EncodeInstanceMessage(kind, payload);
    if (!frame) {
        return SendResult::Invalid;
    }
    sockaddr_un address;
    if (!FillLocalSocketAddress(paths.socketFile, address)) {
        return SendResult::Invalid;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    UniqueFd socketFd;
    for (;;) {
        socketFd.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!socketFd.IsValid()) {
            return SendResult::Failed;
        }
        if (connect(socketFd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            break;
        }
        const int error = errno;
        socketFd.Reset();
        if ((error != ENOENT && error != ECONNREFUSED && error != EAGAIN) ||
            std::chrono::steady_clock::now() >= deadline) {
            return SendResult::NoInstance;
        }
        std::this_thread::sleep_for(kConnectRetryInterval);
    }
    const int fd = socketFd.Get();
    const auto left =
        std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()),
                 kShortestExchangeTime);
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
            break; // the receiver may have answered early (a refusal); read its answer below
        }
        sent += static_cast<std::size_t>(n);
    }
    std::uint8_t reply = 0;
    ssize_t got = 0;
    do {
        got = recv(fd, &reply, 1, 0);
    } while (got < 0 && errno == EINTR);
    if (got == 1 && reply == kReplyAccepted && sent == frame->size()) {
        return SendResult::Delivered;
    }
    if (got == 1 && reply == kReplyRefused) {
        return SendResult::Refused;
    }
    return SendResult::Failed;
}

const char* SendResultName(SendResult result)
{
    switch (result) {
    case SendResult::Delivered: return "delivered";
    case SendResult::Refused: return "refused";
    case SendResult::NoInstance: return "no running instance";
    case SendResult::Invalid: return "invalid message";
    case SendResult::Failed: return "failed";
    }
    return "failed";
}

} // namespace telvara
