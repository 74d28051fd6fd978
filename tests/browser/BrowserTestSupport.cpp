// The shared pieces of the browser tests.
#include "tests/browser/BrowserTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace telvara::test {

PageServer::PageServer()
{
    m_server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto page = m_pages.find(request.path);
        if (page == m_pages.end()) {
            response.status = 404;
            response.set_content("<html><head><title>missing</title></head><body>missing</body></html>",
                                 "text/html; charset=utf-8");
            return;
        }
        response.status = page->second.status;
        if (!page->second.location.empty())
            response.set_header("Location", page->second.location);
        if (!page->second.disposition.empty())
            response.set_header("Content-Disposition", page->second.disposition);
        response.set_content(page->second.body, page->second.contentType);
    });
    // One request per connection, so stopping never waits for an idle keep-alive connection.
    m_server.set_keep_alive_max_count(1);
    // The browser may open connections it never uses; they must not hold up stopping either.
    m_server.set_read_timeout(0, 300000);
    m_server.set_keep_alive_timeout(1);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PageServer::~PageServer()
{
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

void PageServer::Add(const std::string& path, const std::string& html, int status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = {status, html, "text/html; charset=utf-8", "", ""};
}

void PageServer::AddFile(const std::string& path, const std::string& body, const std::string& contentType,
                         const std::string& disposition)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = {200, body, contentType, disposition, ""};
}

void PageServer::AddRedirect(const std::string& path, const std::string& to)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = {302, "", "text/html; charset=utf-8", "", to};
}

std::string PageServer::Url(const std::string& path) const
{
    return Origin() + path;
}

std::string PageServer::Origin() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

int RefusedPort()
{
    // Bind a port and close it again: nothing listens there afterwards.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

TempInstall::TempInstall()
{
    std::filesystem::create_directories(m_folder / "Z2Urav" / "html");
}

void TempInstall::AddPage(const std::string& name, const std::string& html)
{
    std::ofstream(m_folder / "Z2Urav" / "html" / name) << html;
}

std::string TempInstall::PageUrl(const std::string& name) const
{
    return "file://" + Folder() + "Z2Urav/html/" + name;
}

std::string ErrorPageMessage(const std::string& address)
{
    size_t at = address.find("?C=");
    if (at == std::string::npos)
        return {};
    std::string encoded = address.substr(at + 3);
    char* decoded = g_uri_unescape_string(encoded.c_str(), nullptr);
    std::string message = decoded != nullptr ? decoded : "";
    g_free(decoded);
    return message;
}

} // namespace telvara::test
