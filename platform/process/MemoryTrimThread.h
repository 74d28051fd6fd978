// The memory-trimming thread: returns unused heap to the system once a period.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace telvara {

// A thread with its own timer that calls malloc_trim(0) every period (60 s in the program).
// It shares nothing with the GUI thread; Stop (or the destructor) ends it promptly.
class MemoryTrimThread {
public:
    MemoryTrimThread() = default;
    ~MemoryTrimThread();
    MemoryTrimThread(const MemoryTrimThread&) = delete;
    MemoryTrimThread& operator=(const MemoryTrimThread&) = delete;

    static constexpr std::chrono::milliseconds kDefaultPeriod{60000};

    // Starts the thread; false when it already runs.
    bool Start(std::chrono::milliseconds period = kDefaultPeriod);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    // How many trims have run (for tests; the program never reads it).
    unsigned TrimCount() const { return m_trims.load(); }

private:
    void Loop(std::chrono::milliseconds period);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<unsigned> m_trims{0};
};

} // namespace telvara
