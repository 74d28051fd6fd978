// Test helper: runs telvara-demo-service as a child process and reads the port it listens on.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace telvara::testing {

class ServiceProcess {
public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Starts the service with the given arguments and waits for its "listening on" line.
    // Returns false when the process ended or printed nothing usable within the time-out.
    bool Start(const std::vector<std::string>& arguments);
    int Port() const { return m_port; }
    const std::string& FirstLine() const { return m_firstLine; }

    // Sends SIGTERM and returns the exit code (std::nullopt when it died from a signal or hung).
    std::optional<int> Terminate();
    // Waits for a process that is expected to end by itself; returns its exit code.
    std::optional<int> WaitForExit(int timeoutMilliseconds);

    static std::string BinaryPath();
    static std::string PagesRoot();

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_port = 0;
    std::string m_firstLine;
};

// Sends one raw HTTP/1.0 request exactly as given and returns the status code and body (0 on failure).
struct RawReply {
    int status = 0;
    std::string body;
};
RawReply SendRawRequest(int port, const std::string& requestTarget);

} // namespace telvara::testing
