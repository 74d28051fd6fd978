// The memory-trimming thread.
#include "platform/process/MemoryTrimThread.h"

#include <malloc.h>

namespace telvara {

// Argument 0 asks glibc to return free heap memory to the system while keeping no extra padding at
// the top of the heap.
void MemoryTrimThread::TrimHeap()
{
    malloc_trim(0);
}

MemoryTrimThread::~MemoryTrimThread()
{
    Stop();
}

bool MemoryTrimThread::Start(std::chrono::milliseconds period)
{
    // Only one loop runs at a time; once Stop has joined the thread it is no longer joinable, so
    // Start may run the loop again.
    if (m_thread.joinable()) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is cleared under the lock so a loop started after Stop does not see the old
        // value and exit at once.
        m_stopping = false;
    }
    m_thread = std::thread([this, period] { Loop(period); });
    return true;
}

void MemoryTrimThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The flag is set under the mutex before the notify, so the loop cannot check the
        // predicate and then sleep through the wake.
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void MemoryTrimThread::Loop(std::chrono::milliseconds period)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto next = std::chrono::steady_clock::now() + period;
    while (!m_stopping) {
        // The wait returns true only when m_stopping is set; when the deadline passes with the
        // flag still clear it returns false and a trim follows.
        if (m_wake.wait_until(lock, next, [this] { return m_stopping; })) {
            break;
        }
        // The trim runs without the lock so Stop can set the flag meanwhile; the next wait sees
        // it.
        lock.unlock();
        m_trim();
        lock.lock();
        // Deadlines advance from the previous one, not from now, so trim time does not shift later
        // ticks; if a trim outlasts the period, the next deadline is already past and the wait
        // returns at once.
        next += period;
    }
}

} // namespace telvara
