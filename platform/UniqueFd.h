// UniqueFd: the owning holder of a file descriptor.
#pragma once

#include <unistd.h>

#include <utility>

namespace telvara {

// Owns one open file descriptor (or none: -1) and closes it when it goes. Moving passes the
// ownership on; it cannot be copied.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }

    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }

    // Gives the descriptor up without closing it.
    int Release() { return std::exchange(m_fd, -1); }

    // Closes the held descriptor (if any) and holds fd instead.
    void Reset(int fd = -1)
    {
        const int previous = std::exchange(m_fd, fd);
        if (previous >= 0)
            ::close(previous);
    }

    // Closes the descriptor now and returns what close returned (0 when none was held): for a
    // file whose last writes are only known to have worked once it is closed.
    int Close()
    {
        const int previous = Release();
        return previous >= 0 ? ::close(previous) : 0;
    }

private:
    int m_fd = -1;
};

} // namespace telvara
