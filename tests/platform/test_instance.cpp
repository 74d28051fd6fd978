// Single instance across processes: lock, socket, second start, stale lock, refused messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/support/MainLoop.h"
#include "tests/support/TempFolder.h"
#include "platform/instance/SingleInstance.h"

namespace telvara {
namespace {

using testing::RunFor;
using testing::RunUntil;

template <typename T>
T Await(std::future<T>& future)
{
    EXPECT_TRUE(RunUntil([&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return future.get();
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test body from running, so no test works without a
        // valid folder and instance paths.
        ASSERT_TRUE(m_folder.Valid());
        m_dir = m_folder.Root().string();
        // The helper is started with the same folder and installation path (see SpawnHelper), so
        // it computes the same lock and socket paths as the test process.
        auto paths = InstancePathsFor("Telvara", "/opt/telvara/", m_dir);
        ASSERT_TRUE(paths.has_value());
        m_paths = *paths;
    }

    // Forks and execs the helper in the given mode, passing the folder and installation path; when
    // stdoutFd is given, the child's stdout goes into a pipe and the read end is handed back.
    // Returns -1 if the pipe cannot be made, and fork's -1 is passed through.
    pid_t SpawnHelper(const char* mode, int* stdoutFd = nullptr)
    {
        int pipeFds[2];
        if (stdoutFd != nullptr && pipe(pipeFds) != 0) {
            return -1;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            if (stdoutFd != nullptr) {
                dup2(pipeFds[1], 1);
            }
            execl(INSTANCE_HELPER, INSTANCE_HELPER, mode, m_dir.c_str(), "/opt/telvara/", static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit keeps the forked copy of the test process from
            // running exit handlers and test framework teardown.
            _exit(127);
        }
        if (stdoutFd != nullptr) {
            // The parent drops its write end so that reads on the read end end once the child's
            // copy is gone.
            close(pipeFds[1]);
            *stdoutFd = pipeFds[0];
        }
        return pid;
    }

    testing::TempFolder m_folder{"telvara-instance"};
    std::string m_dir;
    InstancePaths m_paths;
};

TEST_F(InstanceTest, NamesAreStablePerInstallationAndUser)
{
    // The same application, installation path and user id must always give the same name; changing
    // either the path or the id must change it.
    const std::string name = MakeInstanceName("Telvara", "/opt/telvara/", 1000);
    EXPECT_EQ(name, MakeInstanceName("Telvara", "/opt/telvara/", 1000));
    EXPECT_NE(name, MakeInstanceName("Telvara", "/home/u/telvara/", 1000));
    EXPECT_NE(name, MakeInstanceName("Telvara", "/opt/telvara/", 1001));
    EXPECT_EQ(name.rfind("Telvara:", 0), 0u);
    // Four separators, so the name has five fields.
    EXPECT_EQ(std::count(name.begin(), name.end(), ':'), 4);
    // Streaming the name makes a failure show it whole.
    EXPECT_NE(name.find(":8:3e8:0"), std::string::npos) << name;
}

TEST_F(InstanceTest, PathsThatDoNotFitASocketAddressAreRefused)
{
    // A 120-character folder leaves no room in a Unix socket address, so no paths are produced at
    // all.
    EXPECT_FALSE(InstancePathsFor("Telvara", "/x", std::string(120, 'd')).has_value());
}

TEST_F(InstanceTest, SecondStartAsksTheRunningOneToRaiseAndExitsZero)
{
    SingleInstance first(m_paths);
    // This process holds the lock and serves the socket for the rest of the test.
    ASSERT_EQ(first.Acquire(), InstanceRole::Primary);
    std::vector<InstanceMessage> received;
    ASSERT_TRUE(first.Listen([&](const InstanceMessage& m) { received.push_back(m); }));

    const pid_t second = SpawnHelper("second");
    ASSERT_GT(second, 0);
    int status = -1;
    bool reaped = false;
    // Polls waitpid without blocking while the loop turns, so the listener can accept the helper's
    // connection meanwhile; "reaped ||" keeps the result, since waitpid on an already reaped pid
    // would not return it again.
    ASSERT_TRUE(RunUntil([&] { return reaped || (reaped = waitpid(second, &status, WNOHANG) == second); }));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The message may be handled only after the helper has exited, so the loop is run again until
    // it arrives.
    ASSERT_TRUE(RunUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received[0].kind, InstanceMessageKind::Raise);
    EXPECT_TRUE(received[0].payload.empty());

    SingleInstance third(m_paths);
    // A second holder in the same process is refused too, not only one in another process.
    EXPECT_EQ(third.Acquire(), InstanceRole::Secondary) << "the lock is held within one process too";
}

TEST_F(InstanceTest, ALockLeftByAKilledInstanceDoesNotBlockTheNextStart)
{
    int out = -1;
    const pid_t holder = SpawnHelper("hold", &out);
    ASSERT_GT(holder, 0);
    char ready[8] = {};
    // Blocks until the helper reports that it holds the instance; reading at most 7 bytes keeps
    // the last byte zero for the string below.
    ASSERT_GT(read(out, ready, sizeof ready - 1), 0);
    close(out);
    EXPECT_EQ(std::string(ready), "ready\n");
    {
        SingleInstance blocked(m_paths);
        EXPECT_EQ(blocked.Acquire(), InstanceRole::Secondary);
    }
    // SIGKILL gives the helper no chance to remove its socket file, which the next assertion
    // relies on.
    kill(holder, SIGKILL);
    // Waiting for the killed helper ensures it is gone before the next Acquire.
    waitpid(holder, nullptr, 0);
    struct stat info {};
    ASSERT_EQ(stat(m_paths.socketFile.c_str(), &info), 0) << "the dead instance left its socket file";

    SingleInstance next(m_paths);
    // The stale socket file and the dead holder's lock must not stop a new primary.
    ASSERT_EQ(next.Acquire(), InstanceRole::Primary);
    std::vector<InstanceMessage> received;
    ASSERT_TRUE(next.Listen([&](const InstanceMessage& m) { received.push_back(m); }));
    const std::vector<std::uint8_t> text{'h', 'i'};
    // The send runs on another thread because delivery needs this thread's loop to serve the
    // listener; Await turns that loop.
    auto sent = std::async(std::launch::async,
                           [&] { return SendToRunningInstance(m_paths, InstanceMessageKind::CopyData, text); });
    EXPECT_EQ(Await(sent), SendResult::Delivered);
    ASSERT_TRUE(RunUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].payload, text);
}

// Writes raw bytes to the socket, then reads the one-byte answer (0 when the server closed).
std::uint8_t SendRaw(const std::string& socketFile, const std::vector<std::uint8_t>& bytes, bool closeEarly)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // snprintf cuts a path that does not fit instead of overrunning sun_path; the fixture's paths
    // have passed InstancePathsFor's length check.
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketFile.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return 0xEE;
    }
    (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (closeEarly) {
        close(fd);
        return 0;
    }
    // Five seconds bound the wait, so a server that never answers yields 0 rather than hanging the
    // test.
    timeval limit{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::uint8_t reply = 0;
    // recv gives 0 on an orderly close and -1 on timeout; both become 0.
    if (recv(fd, &reply, 1, 0) != 1) {
        reply = 0;
    }
    close(fd);
    return reply;
}

TEST_F(InstanceTest, MalformedMessagesAreRefusedAndTheServerKeepsWorking)
{
    SingleInstance server(m_paths);
    ASSERT_EQ(server.Acquire(), InstanceRole::Primary);
    std::vector<InstanceMessage> received;
    ASSERT_TRUE(server.Listen([&](const InstanceMessage& m) { received.push_back(m); }));

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool closeEarly;
        std::uint8_t reply;
    };
    // A hand-off of 103 payload bytes, one short of the 104-byte record.
    std::vector<std::uint8_t> handoff103{3, 0, 0, 0, 103};
    handoff103.resize(5 + 103, 0);
    // The half-header case expects a refusal, so the server must answer a stalled connection
    // within SendRaw's five seconds; the truncated case closes early, so SendRaw reports 0.
    const Case cases[] = {
        {"unknown kind", {7, 0, 0, 0, 0}, false, kReplyRefused},
        {"oversized length", {2, 0x7F, 0xFF, 0xFF, 0xFF}, false, kReplyRefused},
        {"hand-off of 103 bytes", handoff103, false, kReplyRefused},
        {"truncated then closed", {2, 0, 0, 0, 10, 'a'}, true, 0},
        {"half a header then silence", {2, 0}, false, kReplyRefused},
    };
    // Each case runs in turn on its own thread while Await turns the loop for the server.
    for (const Case& c : cases) {
        auto answer =
            std::async(std::launch::async, [&] { return SendRaw(m_paths.socketFile, c.bytes, c.closeEarly); });
        EXPECT_EQ(Await(answer), c.reply) << c.name;
    }
    // A short extra run lets any wrongly accepted message reach the handler before the check.
    RunFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(received.empty());

    // A WM_COPYDATA text of 5000 bytes is well within the frame limit and arrives whole.
    const std::vector<std::uint8_t> big(5000, 'z');
    auto sent = std::async(std::launch::async,
                           [&] { return SendToRunningInstance(m_paths, InstanceMessageKind::CopyData, big); });
    EXPECT_EQ(Await(sent), SendResult::Delivered);
    // Kind 2 and "token" give a valid 104-byte record, accepted as a hand-off payload.
    auto record = BuildHandoffRecord(2, "token");
    auto handed = std::async(std::launch::async,
                             [&] { return SendToRunningInstance(m_paths, InstanceMessageKind::Handoff, *record); });
    EXPECT_EQ(Await(handed), SendResult::Delivered);
    // The two messages arrive in the order sent, so index 0 is the text and index 1 the record.
    ASSERT_TRUE(RunUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0].payload, big);
    EXPECT_EQ(ParseHandoffRecord(received[1].payload)->text, "token");
}

// A page that keeps the loop busy (a source that is always ready at the default priority) must
// not starve delivery, and a handler that waits in a nested loop, as a synchronous script call
// does, must not be entered again: the messages that arrive meanwhile follow it, in order.
TEST_F(InstanceTest, MessagesReachABusyLoopInOrderOneHandlerAtATime)
{
    SingleInstance server(m_paths);
    ASSERT_EQ(server.Acquire(), InstanceRole::Primary);
    std::vector<std::string> received;
    int depth = 0, deepest = 0;
    ASSERT_TRUE(server.Listen([&](const InstanceMessage& m) {
        // depth counts how many handler calls are active at once; deepest keeps the largest count,
        // which must stay 1.
        deepest = std::max(deepest, ++depth);
        received.emplace_back(m.payload.begin(), m.payload.end());
        // A nested loop, as a synchronous script call runs; messages arriving now must wait until
        // this call returns.
        RunFor(std::chrono::milliseconds(20));
        --depth;
    }));
    // An idle source that always continues at default priority keeps the loop from ever becoming
    // idle.
    const guint busy = g_idle_add_full(
        G_PRIORITY_DEFAULT, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);

    constexpr int kMessages = 30;
    auto sent = std::async(std::launch::async, [&] {
        int delivered = 0;
        for (int i = 0; i < kMessages; ++i) {
            const std::string text = "m" + std::to_string(i);
            const std::vector<std::uint8_t> bytes(text.begin(), text.end());
            // Each comparison adds 1 or 0, so the sum is the count delivered.
            delivered += SendToRunningInstance(m_paths, InstanceMessageKind::CopyData, bytes) == SendResult::Delivered;
        }
        return delivered;
    });
    EXPECT_EQ(Await(sent), kMessages);
    // The result is kept before removing the busy source, so the source is removed even when the
    // assertion below ends the test early.
    const bool all = RunUntil([&] { return received.size() == kMessages; });
    g_source_remove(busy);
    ASSERT_TRUE(all) << received.size() << " of " << kMessages << " delivered";
    for (int i = 0; i < kMessages; ++i) {
        EXPECT_EQ(received[i], "m" + std::to_string(i));
    }
    EXPECT_EQ(deepest, 1);
}

TEST_F(InstanceTest, SenderReportsMissingInstanceAndInvalidPayload)
{
    // With no primary, the 100 ms limit ends the attempt as NoInstance.
    EXPECT_EQ(SendToRunningInstance(m_paths, InstanceMessageKind::Raise, {}, std::chrono::milliseconds(100)),
              SendResult::NoInstance);
    const std::vector<std::uint8_t> notARecord(20, 'a');
    // Twenty bytes are not a hand-off record, so the sender reports Invalid.
    EXPECT_EQ(SendToRunningInstance(m_paths, InstanceMessageKind::Handoff, notARecord), SendResult::Invalid);
}

TEST_F(InstanceTest, LockInAMissingDirectoryFails)
{
    // Path lengths still fit, so paths are made; only taking the lock in the missing folder fails,
    // and Listen then refuses too.
    auto paths = InstancePathsFor("Telvara", "/opt/telvara/", m_dir + "/missing");
    ASSERT_TRUE(paths.has_value());
    SingleInstance instance(*paths);
    EXPECT_EQ(instance.Acquire(), InstanceRole::Failed);
    EXPECT_FALSE(instance.Listen([](const InstanceMessage&) {}));
}

} // namespace
} // namespace telvara
