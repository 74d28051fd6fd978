// Pages served on 127.0.0.1 from strings.
#include "tests/support/PageServer.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace telvara::testing {

// Shared by the test's thread (Add, Requests) and the server's thread (handler, logger); pages and
// requests are touched only under mutex.
struct PageServer::State {
    struct Page {
        int status = 200;
        std::string body;
        std::string contentType;
        std::string disposition;
        std::string location;
    };
    httplib::Server server;
    std::map<std::string, Page> pages;
    // Filled by the logger after each answer, misses included, so a 404 counts as well.
    std::map<std::pair<std::string, std::string>, int> requests; // (method, path) -> answered
    mutable std::mutex mutex;
    std::thread thread;
};

PageServer::PageServer() : m_state(std::make_unique<State>())
{
    // Pages are looked up by exact path at request time, so a page added or replaced after start
    // is served on the next request.
    m_state->server.Get(".*", [state = m_state.get()](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(state->mutex);
        auto page = state->pages.find(request.path);
        if (page == state->pages.end()) {
            response.status = 404;
            response.set_content("<html><head><title>missing</title></head><body>missing</body></html>",
                                 "text/html; charset=utf-8");
            return;
        }
        // The stored status is sent as is, so a page added with 500 answers 500 with its body.
        response.status = page->second.status;
        if (!page->second.location.empty())
            response.set_header("Location", page->second.location);
        if (!page->second.disposition.empty())
            response.set_header("Content-Disposition", page->second.disposition);
        response.set_content(page->second.body, page->second.contentType);
    });
    m_state->server.set_logger([state = m_state.get()](const httplib::Request& request, const httplib::Response&) {
        std::lock_guard<std::mutex> lock(state->mutex);
        ++state->requests[{request.method, request.path}];
    });
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    m_state->server.set_keep_alive_max_count(1);
    // The browser may open connections it never uses; they must not hold up stopping either.
    m_state->server.set_read_timeout(0, 300000);
    m_state->server.set_keep_alive_timeout(1);
    // Binding here, before the thread starts, makes m_port known when the constructor returns.
    m_port = m_state->server.bind_to_any_port("127.0.0.1");
    m_state->thread = std::thread([state = m_state.get()] { state->server.listen_after_bind(); });
    // Waits until the listen loop runs, so a request sent right after construction finds it
    // listening.
    while (!m_state->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PageServer::~PageServer()
{
    // stop() makes listen_after_bind return; joining must follow, since destroying a joinable
    // thread would terminate.
    m_state->server.stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

int PageServer::Requests(const std::string& method, const std::string& path) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    auto found = m_state->requests.find({method, path});
    // Zero for a (method, path) never answered.
    return found == m_state->requests.end() ? 0 : found->second;
}

void PageServer::Add(const std::string& path, const std::string& html, int status)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Replaces any earlier page at path, so adding "/a" twice serves only the second.
    m_state->pages[path] = {status, html, "text/html; charset=utf-8", "", ""};
}

void PageServer::AddFile(const std::string& path, const std::string& body, const std::string& contentType,
                         const std::string& disposition)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->pages[path] = {200, body, contentType, disposition, ""};
}

void PageServer::AddRedirect(const std::string& path, const std::string& to)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // Empty body; the handler sends Location because it is non-empty.
    m_state->pages[path] = {302, "", "text/html; charset=utf-8", "", to};
}

std::string PageServer::Url(const std::string& path) const
{
    return Origin() + path;
}

std::string PageServer::Origin() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

} // namespace telvara::testing
