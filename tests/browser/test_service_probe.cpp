// The service probe's backend against services on 127.0.0.1: what counts as an answer, a port
// where nothing listens, a port that never answers, an address no request can go to, and a probe
// dropped before its answer.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "platform/probe/ServiceProbe.h"
#include "tests/support/ForwardProxy.h"
#include "tests/support/FreePort.h"
#include "tests/support/MainLoop.h"
#include "tests/support/PageServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using namespace std::chrono_literals;
using testing::PageServer;

// Probes address and runs the main loop until the answer (none when none came within wait).
std::optional<bool> ProbeAnswer(const std::string& address, std::chrono::milliseconds wait = 20s)
{
    std::optional<bool> answer;
    bool answeredInside = true;
    auto call = CurrentServiceProbe().Probe(address, [&](bool answered) { answer = answered; });
    // The answer never comes inside the call.
    answeredInside = answer.has_value();
    EXPECT_FALSE(answeredInside) << address;
    testing::RunUntil([&] { return answer.has_value(); }, wait);
    return answer;
}

TEST(ServiceProbe, AnAnswerIsAnyStatusButAGatewaysOrABusyServers)
{
    PageServer server;
    const std::pair<int, bool> cases[] = {{200, true},  {404, true},  {500, true}, {302, true},
                                          {502, false}, {503, false}, {504, false}};
    for (const auto& [status, answers] : cases) {
        const std::string path = "/page" + std::to_string(status) + ".html";
        server.Add(path, "<html></html>", status);
        EXPECT_EQ(ProbeAnswer(server.Url(path)), std::optional<bool>(answers)) << status;
        // A probe is a HEAD request: it loads nothing.
        EXPECT_EQ(server.Requests("HEAD", path), 1) << status;
        EXPECT_EQ(server.Requests("GET", path), 0) << status;
    }
}

TEST(ServiceProbe, NobodyListeningOrAnAddressNoRequestCanTakeIsNoAnswer)
{
    const std::optional<int> port = testing::FreeLocalPort();
    ASSERT_TRUE(port.has_value());
    EXPECT_EQ(ProbeAnswer("http://127.0.0.1:" + std::to_string(*port) + "/index.html"), std::optional<bool>(false));
    EXPECT_EQ(ProbeAnswer("not an address"), std::optional<bool>(false));
    EXPECT_EQ(ProbeAnswer(""), std::optional<bool>(false));
}

TEST(ServiceProbe, AServiceThatAcceptsAndNeverAnswersRunsIntoTheTimeOut)
{
    // The kernel completes connections from the backlog of a socket that never accepts.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(fd, 16), 0);
    ASSERT_EQ(getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/index.html";

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ProbeAnswer(url, std::chrono::seconds(kProbeTimeoutSeconds * 3)), std::optional<bool>(false));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(kProbeTimeoutSeconds) - 1s);
    close(fd);
}

// A proxy the environment names is no way to this machine's own services, as for the pages.
TEST(ServiceProbe, ALoopbackServiceIsProbedDirectlyWhateverProxyTheEnvironmentNames)
{
    PageServer server;
    server.Add("/index.html", "<html></html>");
    const std::optional<int> deadProxy = testing::FreeLocalPort();
    ASSERT_TRUE(deadProxy.has_value());
    const std::string proxy = "http://127.0.0.1:" + std::to_string(*deadProxy);
    testing::ScopedEnvironment environment("http_proxy", proxy);
    environment.Set("HTTP_PROXY", proxy);
    EXPECT_EQ(ProbeAnswer(server.Url("/index.html")), std::optional<bool>(true));
    const std::string byName = "http://localhost:" + std::to_string(server.Port()) + "/index.html";
    EXPECT_EQ(ProbeAnswer(byName), std::optional<bool>(true));
}

TEST(ServiceProbe, ADroppedProbeNeverAnswers)
{
    PageServer server;
    server.Add("/index.html", "<html></html>");
    int answers = 0;
    {
        auto call = CurrentServiceProbe().Probe(server.Url("/index.html"), [&](bool) { ++answers; });
    }
    auto unusable = CurrentServiceProbe().Probe("not an address", [&](bool) { ++answers; });
    unusable.reset();
    testing::RunFor(1s);
    EXPECT_EQ(answers, 0);
    // The probe still works afterwards.
    EXPECT_EQ(ProbeAnswer(server.Url("/index.html")), std::optional<bool>(true));
}

// A page behind the user's own proxy is probed through that proxy: a name only the proxy knows
// answers through it and not directly, and loopback stays direct whatever the route says.
TEST(ServiceProbe, TakesTheRouteThePagesTakeThroughTheUsersProxy)
{
    PageServer server;
    server.Add("/index.html", "<html></html>");
    testing::TempFolder folder("telvara-probe-proxy");
    ASSERT_TRUE(folder.Valid());
    testing::TestProxy proxy(folder.Root(), server.Port());
    ASSERT_GT(proxy.Port(), 0) << "the test's proxy did not start";
    const std::string behindProxy = "http://svc.example:" + std::to_string(server.Port()) + "/index.html";
    const std::string proxyAddress = "http://127.0.0.1:" + std::to_string(proxy.Port());

    SetProbeRouteSource([](const std::string&) { return ProbeRoute{ProbeRoute::Kind::Direct, {}}; });
    EXPECT_EQ(ProbeAnswer(behindProxy), std::optional<bool>(false)) << "the name answered without the proxy";

    SetProbeRouteSource([&](const std::string&) { return ProbeRoute{ProbeRoute::Kind::Proxy, proxyAddress}; });
    EXPECT_EQ(ProbeAnswer(behindProxy), std::optional<bool>(true));
    EXPECT_TRUE(proxy.Logged("HEAD http://svc.example:")) << proxy.Log();
    EXPECT_EQ(ProbeAnswer(server.Url("/index.html")), std::optional<bool>(true));
    EXPECT_FALSE(proxy.Logged("127.0.0.1:" + std::to_string(server.Port()))) << "loopback went through the proxy";
    SetProbeRouteSource({});
}

} // namespace
} // namespace telvara
