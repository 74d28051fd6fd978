// The demo service's HTTP server: static pages, the account endpoints and the test endpoints.
#pragma once

#include "mainwnd/logic/ProductFacts.h"
#include "service/DemoAccounts.h"
#include "service/StaticRoot.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace telvara {

// The certificate chain and private key (PEM files) of a server that speaks https.
struct TlsFiles {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

class DemoServer {
public:
    // Without tls the server speaks plain http.
    explicit DemoServer(std::filesystem::path root, const std::optional<TlsFiles>& tls = std::nullopt);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // False when the https certificate or key could not be loaded.
    bool IsValid() const;
    // Binds to 127.0.0.1; port 0 picks a free one. Returns the bound port, or std::nullopt.
    std::optional<int> Bind(int port);
    // Serves until Stop is called (from any thread). Returns false when the loop failed.
    bool Run();
    void Stop();

private:
    void InstallRoutes();
    void ServeStatic(const httplib::Request& request, httplib::Response& response) const;
    void ServeStatus(const httplib::Request& request, httplib::Response& response) const;
    void ServeSlow(const httplib::Request& request, httplib::Response& response) const;
    void ServeRedirect(const httplib::Request& request, httplib::Response& response) const;
    void ServeDownloadFile(const httplib::Request& request, httplib::Response& response) const;
    void ServeCookies(const httplib::Request& request, httplib::Response& response) const;
    static void NotePageLoaded(const httplib::Request& request, httplib::Response& response);
    static void NotePagePlace(const httplib::Request& request, httplib::Response& response);
    void HandleLogin(const httplib::Request& request, httplib::Response& response) const;
    void HandleSignUp(const httplib::Request& request, httplib::Response& response);
    void HandleExternalLogin(const httplib::Request& request, httplib::Response& response) const;

    StaticRoot m_root;
    DemoAccounts m_accounts;
    std::unique_ptr<httplib::Server> m_server;
    std::atomic<bool> m_stopping{false};
};

} // namespace telvara
