// The demo service's HTTP server: static pages, the account endpoints and the test endpoints.
#include "service/DemoServer.h"

#include "service/FormText.h"
#include "service/JsonText.h"
#include "service/PackedCredential.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/socket.h>
#include <thread>
#include <time.h>

namespace telvara {

namespace {

// A name a page reports: letters, digits, '-' and '_', at most 40 of them.
bool IsPlainWord(const std::string& text)
{
    return !text.empty() && text.size() <= 40 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// A pixel position or size a page reports: an optional minus and at most six digits.
bool IsWholeNumber(const std::string& text)
{
    const size_t digits = text.rfind('-', 0) == 0 ? 1 : 0;
    return text.size() > digits && text.size() - digits <= 6 &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// One line of the service's log on its standard output, written at once.
void WriteLine(const std::string& text)
{
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

constexpr size_t kMaxRequestBody = 64 * 1024;
constexpr long kMaxSlowMilliseconds = 60'000;

using Fields = std::map<std::string, std::string>;

// Request bodies arrive as JSON or as url-encoded form data; anything else is unusable.
std::optional<Fields> ReadBodyFields(const httplib::Request& request)
{
    const std::string type = request.get_header_value("Content-Type");
    if (type.rfind("application/json", 0) == 0)
        return ParseFlatJsonObject(request.body);
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0)
        return ParseFormBody(request.body);
    return std::nullopt;
}

std::string FieldOrEmpty(const Fields& fields, const std::string& key)
{
    auto found = fields.find(key);
    return found == fields.end() ? std::string() : found->second;
}

void ReplyJson(httplib::Response& response, int status, const std::string& json)
{
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(json, "application/json; charset=utf-8");
}

void ReplyFailure(httplib::Response& response, int status, const std::string& message)
{
    ReplyJson(response, status, "{\"ok\":false,\"message\":" + JsonQuote(message) + "}");
}

const char* ReasonPhrase(int status)
{
    static const std::map<int, const char*> phrases{
        {200, "OK"},
        {204, "No Content"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {406, "Not Acceptable"},
        {410, "Gone"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
    };
    auto found = phrases.find(status);
    return found == phrases.end() ? "Status" : found->second;
}

std::string StatusPage(int status)
{
    const std::string title = std::to_string(status) + " " + ReasonPhrase(status);
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head>\n<body style=\"font-family:'WenQuanYi Zen Hei',sans-serif;color:#334\"><h1>" + title +
           "</h1><p>Telvara 演示服务</p></body></html>\n";
}

} // namespace

namespace {

std::unique_ptr<httplib::Server> MakeServer(const std::optional<TlsFiles>& tls)
{
    if (!tls)
        return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->key.c_str());
}

} // namespace

DemoServer::DemoServer(std::filesystem::path root, const std::optional<TlsFiles>& tls)
    : m_root(std::move(root)), m_server(MakeServer(tls))
{
    m_server->set_payload_max_length(kMaxRequestBody);
    // The library's default also sets SO_REUSEPORT, which would let a second service share a port that
    // is in use instead of reporting it. Only SO_REUSEADDR is wanted (quick restarts on the same port).
    m_server->set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    InstallRoutes();
}

DemoServer::~DemoServer()
{
    Stop();
}

bool DemoServer::IsValid() const
{
    return m_server->is_valid();
}

std::optional<int> DemoServer::Bind(int port)
{
    if (port < 0 || port > 65535)
        return std::nullopt;
    if (port == 0) {
        const int bound = m_server->bind_to_any_port("127.0.0.1");
        return bound > 0 ? std::optional<int>(bound) : std::nullopt;
    }
    return m_server->bind_to_port("127.0.0.1", port) ? std::optional<int>(port) : std::nullopt;
}

bool DemoServer::Run()
{
    return m_server->listen_after_bind();
}

void DemoServer::Stop()
{
    m_stopping = true;
    if (m_server)
        m_server->stop();
}

void DemoServer::InstallRoutes()
{
    // Handlers must not let an exception escape into the server's worker threads.
    m_server->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        ReplyFailure(response, 500, "服务内部异常");
    });
    m_server->Get(R"(/status/(\d{1,3}))", [this](const auto& rq, auto& rs) { ServeStatus(rq, rs); });
    m_server->Get("/slow", [this](const auto& rq, auto& rs) { ServeSlow(rq, rs); });
    m_server->Get(R"(/redirect(/.+)?)", [this](const auto& rq, auto& rs) { ServeRedirect(rq, rs); });
    m_server->Get(R"(/download/([A-Za-z0-9._-]+))", [this](const auto& rq, auto& rs) { ServeDownloadFile(rq, rs); });
    m_server->Get(R"(/cookies(/set)?)", [this](const auto& rq, auto& rs) { ServeCookies(rq, rs); });
    m_server->Post("/api/login", [this](const auto& rq, auto& rs) { HandleLogin(rq, rs); });
    m_server->Post("/api/register", [this](const auto& rq, auto& rs) { HandleSignUp(rq, rs); });
    m_server->Post("/api/third-login", [this](const auto& rq, auto& rs) { HandleExternalLogin(rq, rs); });
    m_server->Post("/api/page-loaded", [](const auto& rq, auto& rs) { NotePageLoaded(rq, rs); });
    m_server->Post("/api/page-place", [](const auto& rq, auto& rs) { NotePagePlace(rq, rs); });
    m_server->Get(R"(/.*)", [this](const auto& rq, auto& rs) { ServeStatic(rq, rs); });
}

void DemoServer::ServeStatic(const httplib::Request& request, httplib::Response& response) const
{
    // A page running outside the client navigates to its command words ("/$SYS_BTN_MIN"); answering
    // 204 keeps such a browser on the page instead of showing a missing-page error.
    if (request.path.find('$') != std::string::npos) {
        response.status = 204;
        return;
    }
    std::string path = request.path;
    const std::string host = request.get_header_value("Host");
    if (host.substr(0, host.find(':')) == kDownloadHost && path == "/")
        path = "/download.html";

    const auto file = m_root.Resolve(path);
    std::ifstream stream;
    if (file)
        stream.open(*file, std::ios::binary);
    if (!file || !stream) {
        response.status = 404;
        response.set_content(StatusPage(404), "text/html; charset=utf-8");
        return;
    }
    std::string content((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    response.set_content(std::move(content), StaticRoot::MimeTypeFor(*file));
}

void DemoServer::ServeStatus(const httplib::Request& request, httplib::Response& response) const
{
    const int status = std::stoi(request.matches[1].str());
    if (status < 200 || status > 599) {
        response.status = 400;
        response.set_content(StatusPage(400), "text/html; charset=utf-8");
        return;
    }
    response.status = status;
    if (status != 204)
        response.set_content(StatusPage(status), "text/html; charset=utf-8");
}

void DemoServer::ServeSlow(const httplib::Request& request, httplib::Response& response) const
{
    long milliseconds = 1000;
    if (request.has_param("ms")) {
        const std::string text = request.get_param_value("ms");
        char* end = nullptr;
        milliseconds = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || milliseconds < 0) {
            response.status = 400;
            response.set_content(StatusPage(400), "text/html; charset=utf-8");
            return;
        }
    }
    milliseconds = std::min(milliseconds, kMaxSlowMilliseconds);
    // Sleep in short steps so that stopping the service is never held up by a slow answer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!m_stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    response.set_content(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Telvara Slow - 慢速页面</title></head>"
        "<body><p>answered after " +
            std::to_string(milliseconds) + " ms</p></body></html>\n",
        "text/html; charset=utf-8");
}

void DemoServer::ServeRedirect(const httplib::Request& request, httplib::Response& response) const
{
    // Test pages send their frames through a server's redirect: "/redirect?to=<address>", or
    // "/redirect/<address, escaped>" where a link may hold no "=".
    const std::string to = request.has_param("to")           ? request.get_param_value("to")
                           : request.matches[1].length() > 1 ? request.matches[1].str().substr(1)
                                                             : std::string();
    if (to.empty() || to.find_first_of("\r\n") != std::string::npos) {
        response.status = 400;
        response.set_content(StatusPage(400), "text/html; charset=utf-8");
        return;
    }
    response.status = 302;
    response.set_header("Location", to);
}

void DemoServer::ServeDownloadFile(const httplib::Request& request, httplib::Response& response) const
{
    // "?as=<name>" offers the file under another name, which may hold any character but a quote,
    // a backslash or a control character.
    std::string name = request.matches[1].str();
    if (request.has_param("as")) {
        name = request.get_param_value("as");
        const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
            return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        });
        if (!plain) {
            response.status = 400;
            response.set_content(StatusPage(400), "text/html; charset=utf-8");
            return;
        }
    }
    response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    response.set_content("Telvara demo package " + name + "\n", "application/octet-stream");
}

void DemoServer::NotePageLoaded(const httplib::Request& request, httplib::Response& response)
{
    // A page reports its load event here; the line carries the system's monotonic clock, so a
    // benchmark that started the browser can tell how long the page took from the program's start.
    const std::string page = request.get_param_value("page");
    if (!IsPlainWord(page)) {
        response.status = 400;
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long micros = static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    WriteLine("page-loaded " + page + " " + std::to_string(micros));
    response.status = 204;
}

void DemoServer::NotePagePlace(const httplib::Request& request, httplib::Response& response)
{
    // A page reports where one of its elements is drawn, in its own pixels from its top-left corner,
    // so a journey can point at the element instead of at a place it assumed.
    const std::string page = request.get_param_value("page");
    const std::string id = request.get_param_value("id");
    std::string line = "page-place " + page + " " + id;
    bool plain = IsPlainWord(page) && IsPlainWord(id);
    for (const char* name : {"x", "y", "w", "h"}) {
        const std::string value = request.get_param_value(name);
        plain = plain && IsWholeNumber(value);
        line += " " + value;
    }
    if (!plain) {
        response.status = 400;
        return;
    }
    WriteLine(line);
    response.status = 204;
}

void DemoServer::ServeCookies(const httplib::Request& request, httplib::Response& response) const
{
    // The cookies the browser sent, for journeys that check what a client keeps across a restart;
    // "/cookies/set" also sets one cookie for a day and one for the session.
    const std::string line = "cookies sent to /cookies: [" + request.get_header_value("Cookie") + "]\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (request.path == "/cookies/set") {
        response.set_header("Set-Cookie", "telvara_kept=day; Max-Age=86400; Path=/; SameSite=Lax");
        response.headers.emplace("Set-Cookie", "telvara_session=now; Path=/; SameSite=Lax");
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Telvara Index - cookies</title></head>"
        "<body style=\"background:#1d3557\"></body></html>\n",
        "text/html; charset=utf-8");
}

void DemoServer::HandleLogin(const httplib::Request& request, httplib::Response& response) const
{
    const auto fields = ReadBodyFields(request);
    if (!fields || !fields->count("user") || !fields->count("password")) {
        ReplyFailure(response, 400, "请求格式错误");
        return;
    }
    const auto account = m_accounts.Check(fields->at("user"), fields->at("password"));
    if (!account) {
        ReplyFailure(response, 401, "用户名或密码错误");
        return;
    }
    ReplyJson(response, 200,
              "{\"ok\":true,\"user\":" + JsonQuote(account->user) +
                  ",\"displayName\":" + JsonQuote(account->displayName) + ",\"level\":" + JsonQuote(account->level) +
                  ",\"loginFlag\":\"2\",\"accountLoginType\":\"1\",\"thirdUID\":\"\"}");
}

void DemoServer::HandleSignUp(const httplib::Request& request, httplib::Response& response)
{
    const auto fields = ReadBodyFields(request);
    if (!fields || !fields->count("user") || !fields->count("password")) {
        ReplyFailure(response, 400, "请求格式错误");
        return;
    }
    switch (m_accounts.SignUp(fields->at("user"), fields->at("password"))) {
    case SignUpError::None:
        ReplyJson(response, 200, "{\"ok\":true,\"user\":" + JsonQuote(fields->at("user")) + "}");
        return;
    case SignUpError::BadUserName: ReplyFailure(response, 400, "用户名需为3-20位字母、数字或下划线"); return;
    case SignUpError::BadPassword: ReplyFailure(response, 400, "密码长度需为6-32位"); return;
    case SignUpError::UserExists: ReplyFailure(response, 409, "该用户名已被注册"); return;
    }
}

void DemoServer::HandleExternalLogin(const httplib::Request& request, httplib::Response& response) const
{
    const auto fields = ReadBodyFields(request);
    const std::string packed = fields ? FieldOrEmpty(*fields, "packed") : std::string();
    if (packed.empty()) {
        ReplyFailure(response, 400, "请求格式错误");
        return;
    }
    const auto joined = UnpackCredentialText(packed);
    if (!joined) {
        ReplyFailure(response, 400, "凭据格式错误");
        return;
    }
    const auto account = m_accounts.CheckExternal(*joined);
    if (!account) {
        ReplyFailure(response, 401, "外部账号验证未通过");
        return;
    }
    ReplyJson(response, 200,
              "{\"ok\":true,\"user\":" + JsonQuote(account->uid) +
                  ",\"displayName\":" + JsonQuote(account->displayName) + ",\"thirdUID\":" + JsonQuote(account->uid) +
                  ",\"loginFlag\":\"2\",\"accountLoginType\":\"2\"}");
}

} // namespace telvara
