// The tests' forwarding proxy (tests/support/forward_proxy.py) as a child process: names under
// .example go to a service on 127.0.0.1.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"

namespace telvara::testing {

// The test's proxy: names under .example go to the page server.
class TestProxy {
public:
    TestProxy(const std::filesystem::path& folder, int targetPort, const std::vector<std::string>& options = {})
        : m_log(folder / "proxy.log")
    {
        using namespace std::chrono_literals;
        const std::filesystem::path script =
            std::filesystem::path(TELVARA_SOURCE_DIR) / "tests/support/forward_proxy.py";
        const std::filesystem::path portFile = folder / "proxy.port";
        std::vector<std::string> argv{"python3", script.string(), "--port-file",   portFile.string(),
                                      "--log",   m_log.string(),  "--target-port", std::to_string(targetPort)};
        argv.insert(argv.end(), options.begin(), options.end());
        m_child = Child(argv, folder / "proxy.out");
        WaitFor([&] { return std::filesystem::exists(portFile); }, 10s);
        m_port = std::atoi(ReadText(portFile).c_str());
    }
    int Port() const { return m_port; }
    std::string Log() const { return ReadText(m_log); }
    bool Logged(const std::string& part) const { return Log().find(part) != std::string::npos; }

private:
    std::filesystem::path m_log;
    Child m_child;
    int m_port = 0;
};

} // namespace telvara::testing
