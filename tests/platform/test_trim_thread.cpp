// The memory-trimming thread: it trims on its own timer and stops promptly.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/process/MemoryTrimThread.h"

namespace telvara {
namespace {

// With a 20 ms period, at least three trims must come within 5 seconds, and a second Start is
// refused while one runs. Once stopped, no trim may come during 60 ms, which is three periods. The
// test then leaves a restarted thread for the destructor to stop.
TEST(MemoryTrimThread, TrimsEveryPeriodUntilStopped)
{
    std::atomic<unsigned> trims{0};
    MemoryTrimThread thread([&] { trims.fetch_add(1); });
    ASSERT_TRUE(thread.Start(std::chrono::milliseconds(20)));
    EXPECT_FALSE(thread.Start(std::chrono::milliseconds(20))) << "one thread at a time";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls every 5 ms rather than sleeping a fixed time, so a slow machine gets up to 5 seconds.
    while (trims.load() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(trims.load(), 3u);
    thread.Stop();
    EXPECT_FALSE(thread.IsRunning());
    const unsigned stoppedAt = trims.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(trims.load(), stoppedAt);
    EXPECT_TRUE(thread.Start(std::chrono::milliseconds(20))) << "a stopped thread can start again";
}

// With the default period no trim comes in 10 ms. The destructor's stop must end within 5 seconds
// instead of waiting out the period.
TEST(MemoryTrimThread, StopDoesNotWaitForTheMinute)
{
    const auto started = std::chrono::steady_clock::now();
    {
        std::atomic<unsigned> trims{0};
        MemoryTrimThread thread([&] { trims.fetch_add(1); });
        ASSERT_TRUE(thread.Start()); // the program's 60-second period
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(trims.load(), 0u);
    } // the destructor stops it
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

} // namespace
} // namespace telvara
