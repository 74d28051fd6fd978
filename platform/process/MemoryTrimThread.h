// The memory-trimming thread: returns unused heap to the system once a period.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace telvara {

// A thread with its own timer that trims every period (60 s in the program). It shares nothing
// with the GUI thread; Stop (or the destructor) ends it promptly.
class MemoryTrimThread {
public:
    // Returns unused heap to the system: malloc_trim(0).
    static void TrimHeap();

    // trim runs on the thread once a period.
    explicit MemoryTrimThread(std::function<void()> trim = TrimHeap) : m_trim(std::move(trim)) {}
    ~MemoryTrimThread();
    MemoryTrimThread(const MemoryTrimThread&) = delete;
    MemoryTrimThread& operator=(const MemoryTrimThread&) = delete;

    static constexpr std::chrono::milliseconds kDefaultPeriod{60000};

    // Starts the thread; false when it already runs.
    bool Start(std::chrono::milliseconds period = kDefaultPeriod);
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

private:
    void Loop(std::chrono::milliseconds period);

    std::function<void()> m_trim;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

} // namespace telvara
