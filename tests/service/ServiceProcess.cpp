// Test helper: runs telvara-demo-service as a child process and reads the port it listens on.
#include "tests/service/ServiceProcess.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace telvara::testing {

// Any child not yet reaped is killed and waited for, so no zombie outlives the object. WaitForExit
// sets m_pid to -1 after it reaps the child, so a process that has already ended is not signalled
// again.
ServiceProcess::~ServiceProcess()
{
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_stdout >= 0)
        close(m_stdout);
}

std::string ServiceProcess::BinaryPath()
{
    // TELVARA_BINARY_DIR and TELVARA_SOURCE_DIR are macros from outside this file; the paths are
    // joined to them as plain text.
    return std::string(TELVARA_BINARY_DIR) + "/telvara-demo-service";
}

std::string ServiceProcess::PagesRoot()
{
    return std::string(TELVARA_SOURCE_DIR) + "/service/www";
}

bool ServiceProcess::Start(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    // With O_CLOEXEC, both pipe ends close on exec. dup2 clears that flag on the copy it makes, so
    // the child's stdout stays open to the pipe.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    const std::string binary = BinaryPath();
    // argv points into binary and into the caller's strings, so both must live until execv. The
    // array holds the program path first and ends with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    m_pid = fork();
    // The child's stderr goes to /dev/null, so only stdout reaches the test. If execv fails,
    // _exit(127) ends the child without running the parent's exit handlers.
    if (m_pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes its write end so a read returns 0 once the child exits. m_stdout is set
    // even when fork failed, so the destructor still closes the read end.
    close(pipeEnds[1]);
    m_stdout = pipeEnds[0];
    if (m_pid < 0)
        return false;

    // One 10-second budget covers the whole wait. Each poll gets only the milliseconds left, so
    // several partial reads share it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string text;
    while (text.find('\n') == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd item{m_stdout, POLLIN, 0};
        if (poll(&item, 1, static_cast<int>(left)) <= 0)
            return false;
        char buffer[256];
        const ssize_t got = read(m_stdout, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        text.append(buffer, static_cast<size_t>(got));
    }
    // Only the text before the first newline is kept; any bytes already read past it are dropped.
    m_firstLine = text.substr(0, text.find('\n'));
    const std::string prefix = "listening on 127.0.0.1:";
    if (m_firstLine.rfind(prefix, 0) != 0)
        return false;
    m_port = std::atoi(m_firstLine.c_str() + prefix.size());
    return m_port > 0;
}

std::optional<int> ServiceProcess::WaitForExit(int timeoutMilliseconds)
{
    if (m_pid <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    // The loop polls with WNOHANG every 10 ms. If the child is still running at the deadline,
    // std::nullopt is returned and m_pid is kept, so the destructor still kills the child.
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // A child ended by a signal is reaped but gives std::nullopt, not an exit code.
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::optional<int> ServiceProcess::Terminate()
{
    if (m_pid <= 0)
        return std::nullopt;
    kill(m_pid, SIGTERM);
    return WaitForExit(10000);
}

// The target goes out as given, with no encoding here. HTTP/1.0 lets the server close the
// connection after its reply, and the loop below reads until that close or the 5-second receive
// time-out.
RawReply SendRawRequest(int port, const std::string& requestTarget)
{
    RawReply reply;
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return reply;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + requestTarget + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        // MSG_NOSIGNAL makes a closed connection give an error return instead of a SIGPIPE that
        // would end the test process.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            std::string text;
            char buffer[4096];
            ssize_t got;
            while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0)
                text.append(buffer, static_cast<size_t>(got));
            // "HTTP/1.0 404 Not Found" has "HTTP/1.0 " in characters 0 to 8, so atoi at offset 9
            // reads 404. If connect or send fails, status stays 0 and body stays empty.
            if (text.rfind("HTTP/1.", 0) == 0 && text.size() > 12)
                reply.status = std::atoi(text.c_str() + 9);
            const size_t bodyStart = text.find("\r\n\r\n");
            if (bodyStart != std::string::npos)
                reply.body = text.substr(bodyStart + 4);
        }
    }
    close(fd);
    return reply;
}

} // namespace telvara::testing
