// Pages served on 127.0.0.1 from strings, for tests that point a web view or the client at them.
#pragma once

#include <memory>
#include <string>

namespace telvara::testing {

// An HTTP server on 127.0.0.1 serving pages from strings; unknown paths answer 404.
class PageServer {
public:
    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    void Add(const std::string& path, const std::string& html, int status = 200);
    // Serves body with a content type of its own and, when given, a Content-Disposition.
    void AddFile(const std::string& path, const std::string& body, const std::string& contentType,
                 const std::string& disposition = "");
    // Answers with a redirect (302) to the address to.
    void AddRedirect(const std::string& path, const std::string& to);
    std::string Url(const std::string& path) const;
    // How many requests of method ("GET", "HEAD") for path the server has answered.
    int Requests(const std::string& method, const std::string& path) const;
    std::string Origin() const;
    int Port() const { return m_port; }

private:
    // The server and its pages stay in PageServer.cpp, so that the HTTP library's names never
    // meet the X11 macros of a test that includes this header as well.
    struct State;
    std::unique_ptr<State> m_state;
    int m_port = 0;
};

} // namespace telvara::testing
