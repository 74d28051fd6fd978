// The idle time from a compositor's ext-idle-notify-v1 notifications, against a compositor of the
// test's own: the time since the last input while idle, 0 once the user is back, and no answer
// from a compositor without the notifier or one that went away.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <future>

#include "platform/idle/wayland/IdleNotifyIdleSource.h"
#include "platform/idle/wayland/IdleNotifyProbe.h"
#include "tests/platform/FakeIdleCompositor.h"
#include "tests/support/MainLoop.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using namespace std::chrono_literals;
using testing::FakeIdleCompositor;
using testing::RunFor;
using testing::RunUntil;
using State = IdleNotifyIdleSource::State;

// The compositor's socket goes into a runtime folder of the test's own.
class CompositorIdle : public ::testing::Test {
protected:
    void SetUp() override { m_environment.Set("XDG_RUNTIME_DIR", m_runtime.Path()); }

    std::unique_ptr<IdleNotifyIdleSource> Connect(FakeIdleCompositor& compositor)
    {
        EXPECT_TRUE(compositor.Ready());
        return IdleNotifyIdleSource::Open(compositor.SocketName());
    }
    static bool ReachesState(IdleNotifyIdleSource& source, State state)
    {
        return RunUntil([&] { return source.CurrentState() == state; });
    }

    testing::TempFolder m_runtime{"telvara-wayland"};
    testing::ScopedEnvironment m_environment;
    testing::Watchdog m_watchdog{60};
};

TEST_F(CompositorIdle, IdleIsTheTimeSinceTheLastInputUntilTheUserIsBack)
{
    FakeIdleCompositor compositor(FakeIdleCompositor::Notifier::Offered);
    auto source = Connect(compositor);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->IdleMilliseconds(), std::nullopt) << "nothing is known before the compositor answers";
    ASSERT_TRUE(ReachesState(*source, State::Watching));
    ASSERT_TRUE(RunUntil([&] { return compositor.Notifications() == 1; }));
    EXPECT_EQ(compositor.RequestedTimeout(), IdleNotifyIdleSource::kNotifyAfterMs);
    EXPECT_EQ(source->IdleMilliseconds(), std::optional<std::uint32_t>(0)) << "active until told otherwise";

    // "idled" comes kNotifyAfterMs after the last input, so the idle time starts there.
    compositor.SendIdled();
    ASSERT_TRUE(RunUntil([&] { return source->IdleMilliseconds().value_or(0) > 0; }));
    const std::uint32_t first = *source->IdleMilliseconds();
    EXPECT_GE(first, IdleNotifyIdleSource::kNotifyAfterMs);
    EXPECT_LT(first, IdleNotifyIdleSource::kNotifyAfterMs + 1000);
    RunFor(400ms);
    const std::uint32_t later = *source->IdleMilliseconds();
    EXPECT_GE(later, first + 400);
    EXPECT_LT(later, first + 2000);

    compositor.SendResumed();
    ASSERT_TRUE(RunUntil([&] { return source->IdleMilliseconds() == std::optional<std::uint32_t>(0); }));

    compositor.SendIdled();
    ASSERT_TRUE(RunUntil([&] { return source->IdleMilliseconds().value_or(0) > 0; }))
        << "a second idle spell is seen as the first";
}

TEST_F(CompositorIdle, ACompositorWithoutTheNotifierGivesNoIdleTime)
{
    FakeIdleCompositor compositor(FakeIdleCompositor::Notifier::Absent);
    auto source = Connect(compositor);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(ReachesState(*source, State::NoNotifier));
    EXPECT_EQ(source->IdleMilliseconds(), std::nullopt);
}

TEST_F(CompositorIdle, ACompositorThatGoesAwayLeavesTheSourceLostAndTheLoopRunning)
{
    FakeIdleCompositor compositor(FakeIdleCompositor::Notifier::Offered);
    auto source = Connect(compositor);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(ReachesState(*source, State::Watching));
    ASSERT_TRUE(RunUntil([&] { return compositor.Notifications() == 1; }));
    compositor.SendIdled();
    ASSERT_TRUE(RunUntil([&] { return source->IdleMilliseconds().value_or(0) > 0; }));

    compositor.Stop();
    ASSERT_TRUE(ReachesState(*source, State::Lost));
    EXPECT_EQ(source->IdleMilliseconds(), std::nullopt);
    // The main loop goes on: the watch on the closed connection is gone, not spinning.
    bool ticked = false;
    g_timeout_add(
        50, [](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &ticked);
    EXPECT_TRUE(RunUntil([&] { return ticked; }, 2s));
    source.reset();
}

TEST_F(CompositorIdle, ASourceThatGoesEndsItsNotification)
{
    FakeIdleCompositor compositor(FakeIdleCompositor::Notifier::Offered);
    // Gone before the compositor listed its globals: nothing was asked for.
    Connect(compositor).reset();
    RunFor(100ms);
    EXPECT_EQ(compositor.Notifications(), 0);

    auto source = Connect(compositor);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(RunUntil([&] { return compositor.Notifications() == 1; }));
    source.reset();
    EXPECT_TRUE(RunUntil([&] { return compositor.Notifications() == 0; })) << "the compositor still notifies";
}

TEST_F(CompositorIdle, NoCompositorToConnectToGivesNoSource)
{
    EXPECT_EQ(IdleNotifyIdleSource::Open("telvara-no-such-compositor"), nullptr);
}

// The doctor's question waits for its answer, so it runs beside the main loop the compositor uses.
std::optional<bool> ProbeBesideTheLoop(const std::string& socketName, std::chrono::milliseconds limit)
{
    auto answer = std::async(std::launch::async, [&] { return CompositorOffersIdleNotify(socketName, limit); });
    EXPECT_TRUE(RunUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
    return answer.get();
}

TEST_F(CompositorIdle, TheDoctorsQuestionTellsWhetherTheNotifierIsOffered)
{
    FakeIdleCompositor offering(FakeIdleCompositor::Notifier::Offered);
    FakeIdleCompositor lacking(FakeIdleCompositor::Notifier::Absent);
    ASSERT_TRUE(offering.Ready() && lacking.Ready());
    EXPECT_EQ(ProbeBesideTheLoop(offering.SocketName(), 5s), std::optional<bool>(true));
    EXPECT_EQ(ProbeBesideTheLoop(lacking.SocketName(), 5s), std::optional<bool>(false));
    EXPECT_EQ(ProbeBesideTheLoop("telvara-no-such-compositor", 5s), std::nullopt);
}

TEST_F(CompositorIdle, TheDoctorsQuestionEndsWhenTheCompositorIsSilent)
{
    // A socket that takes the connection and never says anything.
    const std::string name = "telvara-silent";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = m_runtime.File(name);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CompositorOffersIdleNotify(name, 300ms), std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    close(listener);
}

} // namespace
} // namespace telvara
