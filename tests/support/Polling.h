// Waiting for a condition by polling, for tests whose process runs no main loop.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace telvara::testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace telvara::testing
