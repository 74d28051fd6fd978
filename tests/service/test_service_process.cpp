// The demo service as a running process: pages, account endpoints, status endpoints and refusals.
#include "tests/service/ServiceProcess.h"
#include "tests/service/TestAuthority.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <memory>
#include <string>

namespace telvara::testing {
namespace {

std::string TitleOf(const std::string& html)
{
    // Gives the text between the first <title> and the first </title>, or an empty string if
    // either is missing or they are out of order. The 7 is the length of "<title>".
    const size_t start = html.find("<title>");
    const size_t end = html.find("</title>");
    if (start == std::string::npos || end == std::string::npos || end < start)
        return {};
    return html.substr(start + 7, end - start - 7);
}

// Packs a credential the way the client does: zlib stream, then Base64 with "=" fill.
std::string PackLikeClient(const std::string& text)
{
    // compressBound gives the worst-case size. compress then lowers size to the bytes it wrote,
    // and the string is cut to that.
    uLongf size = compressBound(text.size());
    std::string compressed(size, '\0');
    compress(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             text.size());
    compressed.resize(size);
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Each group of 3 bytes makes 4 characters. With 2 bytes left, the last group gives 3
    // characters and one '='. With 1 byte left, it gives 2 characters and "==".
    for (size_t i = 0; i < compressed.size(); i += 3) {
        unsigned block = static_cast<unsigned char>(compressed[i]) << 16;
        if (i + 1 < compressed.size())
            block |= static_cast<unsigned char>(compressed[i + 1]) << 8;
        if (i + 2 < compressed.size())
            block |= static_cast<unsigned char>(compressed[i + 2]);
        out += alphabet[(block >> 18) & 63];
        out += alphabet[(block >> 12) & 63];
        out += i + 1 < compressed.size() ? alphabet[(block >> 6) & 63] : '=';
        out += i + 2 < compressed.size() ? alphabet[block & 63] : '=';
    }
    return out;
}

class DemoServiceTest : public ::testing::Test {
protected:
    // One process serves the whole suite. It starts on port 0, and the port the service then
    // reports is read from its first line. Accounts registered by one test stay for the tests that
    // run after it.
    static void SetUpTestSuite()
    {
        s_service = std::make_unique<ServiceProcess>();
        ASSERT_TRUE(s_service->Start({"--port", "0", "--root", ServiceProcess::PagesRoot()}))
            << "first line: " << s_service->FirstLine();
    }
    static void TearDownTestSuite() { s_service.reset(); }

    // Each call makes a new client. Its 10-second read time-out is longer than the wait /slow is
    // asked for.
    static httplib::Client Client()
    {
        httplib::Client client("127.0.0.1", s_service->Port());
        client.set_read_timeout(10, 0);
        return client;
    }

    static inline std::unique_ptr<ServiceProcess> s_service;
};

TEST_F(DemoServiceTest, EachPageAnswersWithItsTitleKeyword)
{
    struct Case {
        const char* path;
        const char* keyword;
    };
    // Every page must answer 200, have a title containing its keyword, and be sent as text/html.
    const Case cases[] = {
        {"/", "Index"},           {"/index.html", "Index"},   {"/frame.html", "行情中心"},    {"/login.html", "login"},
        {"/regist.html", "注册"}, {"/tips.html", "VXMsgTip"}, {"/download.html", "下载中心"},
    };
    auto client = Client();
    for (const Case& c : cases) {
        auto reply = client.Get(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, 200) << c.path;
        EXPECT_NE(TitleOf(reply->body).find(c.keyword), std::string::npos)
            << c.path << " title: " << TitleOf(reply->body);
        EXPECT_NE(reply->get_header_value("Content-Type").find("text/html"), std::string::npos) << c.path;
    }
}

TEST_F(DemoServiceTest, SharedStyleAndScriptAreServedWithTheirTypes)
{
    auto client = Client();
    auto css = client.Get("/css/telvara.css");
    auto js = client.Get("/js/telvara.js");
    ASSERT_TRUE(css && js);
    EXPECT_EQ(css->status, 200);
    EXPECT_EQ(css->get_header_value("Content-Type").rfind("text/css", 0), 0u);
    EXPECT_EQ(js->status, 200);
    EXPECT_NE(js->body.find("__telvaraCalls"), std::string::npos);
}

TEST_F(DemoServiceTest, DownloadHostServesTheDownloadPageAtItsRoot)
{
    auto client = Client();
    // The Host header alone selects the download site, where "/" serves the download page. The
    // file request after it uses the client's default Host.
    httplib::Headers headers{{"Host", "download.telvara.localhost:" + std::to_string(s_service->Port())}};
    auto reply = client.Get("/", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_NE(TitleOf(reply->body).find("下载中心"), std::string::npos);

    auto file = client.Get("/download/telvara-1.2.0-linux-x86_64.tar.gz");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_NE(file->get_header_value("Content-Disposition").find("attachment"), std::string::npos);
}

TEST_F(DemoServiceTest, RedirectAndNamedDownloadServeTheTestPages)
{
    auto client = Client();
    const struct {
        const char* path;
        int status;
        const char* header;
        const char* value;
    } cases[] = {
        {"/redirect?to=http%3A%2F%2F127.0.0.1%3A9%2Fa.html%3Fb", 302, "Location", "http://127.0.0.1:9/a.html?b"},
        {"/redirect/http%3A%2F%2F127.0.0.1%3A9%2Fpage.html", 302, "Location", "http://127.0.0.1:9/page.html"},
        {"/redirect", 400, "Location", ""},
        {"/download/report.csv?as=Q%26A%20%3Cb%3E.pdf", 200, "Content-Disposition",
         "attachment; filename=\"Q&A <b>.pdf\""},
        {"/download/report.csv?as=a%22b", 400, "Content-Disposition", ""},
        {"/download/report.csv?as=", 400, "Content-Disposition", ""},
    };
    for (const auto& c : cases) {
        auto reply = client.Get(c.path);
        ASSERT_TRUE(reply) << c.path;
        EXPECT_EQ(reply->status, c.status) << c.path;
        EXPECT_EQ(reply->get_header_value(c.header), c.value) << c.path;
    }
}

TEST_F(DemoServiceTest, CookiePageSetsADayCookieAndASessionCookieAndShowsAKnownPage)
{
    auto client = Client();
    auto set = client.Get("/cookies/set");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    EXPECT_NE(TitleOf(set->body).find("Index"), std::string::npos);
    std::vector<std::string> cookies;
    // Set-Cookie may repeat, so every value is collected. The first must be the one-day cookie
    // (86400 seconds), and the second must carry no Max-Age or Expires.
    for (auto [at, end] = set->headers.equal_range("Set-Cookie"); at != end; ++at)
        cookies.push_back(at->second);
    ASSERT_EQ(cookies.size(), 2u);
    EXPECT_NE(cookies[0].find("telvara_kept=day; Max-Age=86400"), std::string::npos);
    EXPECT_EQ(cookies[1].find("Max-Age"), std::string::npos);
    EXPECT_EQ(cookies[1].find("Expires"), std::string::npos);

    // Sending the day cookie back to /cookies must not set any cookie.
    auto plain = client.Get("/cookies", httplib::Headers{{"Cookie", "telvara_kept=day"}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
    EXPECT_FALSE(plain->has_header("Set-Cookie"));
}

TEST_F(DemoServiceTest, LoginAcceptsTheDemoAccountsAsJsonAndAsForm)
{
    struct Case {
        const char* body;
        const char* type;
        const char* user;
    };
    // JSON is accepted with its fields in any order, with an extra field, with spaces and with a
    // charset parameter. A form body may percent-escape its digits.
    const Case cases[] = {
        {R"({"user":"demo","password":"demo123"})", "application/json", "demo"},
        {R"({ "password" : "vip888", "user" : "vip", "hw" : "001122_X" })", "application/json; charset=utf-8", "vip"},
        {"user=demo&password=demo123", "application/x-www-form-urlencoded", "demo"},
        {"user=vip&password=vip%38%38%38", "application/x-www-form-urlencoded", "vip"},
    };
    auto client = Client();
    for (const Case& c : cases) {
        auto reply = client.Post("/api/login", c.body, c.type);
        ASSERT_TRUE(reply) << c.body;
        EXPECT_EQ(reply->status, 200) << c.body;
        EXPECT_NE(reply->body.find("\"ok\":true"), std::string::npos) << reply->body;
        EXPECT_NE(reply->body.find(std::string("\"user\":\"") + c.user + "\""), std::string::npos) << reply->body;
        EXPECT_NE(reply->body.find("\"loginFlag\":\"2\""), std::string::npos) << reply->body;
    }
}

TEST_F(DemoServiceTest, LoginRefusesAWrongPasswordOrUnknownUser)
{
    // The user name match is case-sensitive, so an upper-case name is refused like an unknown one.
    const char* bodies[] = {
        R"({"user":"demo","password":"demo124"})",
        R"({"user":"demo","password":""})",
        R"({"user":"DEMO","password":"demo123"})",
        R"({"user":"nobody","password":"demo123"})",
    };
    auto client = Client();
    for (const char* body : bodies) {
        auto reply = client.Post("/api/login", body, "application/json");
        ASSERT_TRUE(reply) << body;
        EXPECT_EQ(reply->status, 401) << body;
        EXPECT_NE(reply->body.find("\"ok\":false"), std::string::npos) << reply->body;
        EXPECT_NE(reply->body.find("用户名或密码错误"), std::string::npos) << reply->body;
    }
}

TEST_F(DemoServiceTest, LoginRefusesMalformedBodiesAndKeepsServing)
{
    struct Case {
        std::string body;
        const char* type;
        int status;
    };
    // The content type is checked, so a valid form body sent as text/plain gives 400. A 100 KiB
    // body gives 413. The GET after the loop shows the process still answers.
    const Case cases[] = {
        {"", "application/json", 400},
        {"{", "application/json", 400},
        {"not json", "application/json", 400},
        {R"({"user":"demo","password":"demo123"} trailing)", "application/json", 400},
        {R"({"user":{"x":"demo"},"password":"demo123"})", "application/json", 400},
        {R"({"user":"demo\q","password":"demo123"})", "application/json", 400},
        {R"({"user":"\ud800","password":"demo123"})", "application/json", 400},
        {R"({"user":"demo"})", "application/json", 400},
        {"user=demo&password=%zz", "application/x-www-form-urlencoded", 400},
        {"user=demo&password=demo123", "text/plain", 400},
        {std::string(100 * 1024, '{'), "application/json", 413},
    };
    auto client = Client();
    for (const Case& c : cases) {
        auto reply = client.Post("/api/login", c.body, c.type);
        ASSERT_TRUE(reply) << c.body.substr(0, 60);
        EXPECT_EQ(reply->status, c.status) << c.body.substr(0, 60);
    }
    auto still = client.Get("/index.html");
    ASSERT_TRUE(still);
    EXPECT_EQ(still->status, 200);
}

TEST_F(DemoServiceTest, SignUpAddsAnAccountThatCanSignIn)
{
    auto client = Client();
    auto created = client.Post("/api/register", R"({"user":"new_member","password":"secret66"})", "application/json");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 200);
    auto login = client.Post("/api/login", R"({"user":"new_member","password":"secret66"})", "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);

    struct Case {
        const char* body;
        int status;
    };
    // A taken name gives 409, including a built-in account's name. A short name, a name with
    // spaces, a short password or a missing password gives 400.
    const Case refusals[] = {
        {R"({"user":"new_member","password":"another1"})", 409}, {R"({"user":"demo","password":"another1"})", 409},
        {R"({"user":"ab","password":"another1"})", 400},         {R"({"user":"a b c","password":"another1"})", 400},
        {R"({"user":"fine_name","password":"short"})", 400},     {R"({"user":"fine_name"})", 400},
    };
    for (const Case& c : refusals) {
        auto reply = client.Post("/api/register", c.body, "application/json");
        ASSERT_TRUE(reply) << c.body;
        EXPECT_EQ(reply->status, c.status) << c.body;
    }
}

TEST_F(DemoServiceTest, ExternalLoginUnpacksTheClientsCredential)
{
    auto client = Client();
    // The packed text goes in the packed field of a JSON body, and the reply's thirdUID is the
    // leading part of the unpacked text.
    auto good = client.Post("/api/third-login", "{\"packed\":\"" + PackLikeClient("wx_10086open2024") + "\"}",
                            "application/json");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_NE(good->body.find("\"thirdUID\":\"wx_10086\""), std::string::npos) << good->body;

    struct Case {
        std::string packed;
        int status;
    };
    // A well-formed pack whose text does not match gives 401. Text that is not Base64 of a zlib
    // stream, a pack cut to 12 characters, or an empty value gives 400.
    const Case refusals[] = {
        {PackLikeClient("wx_10086wrong"), 401},
        {"not-base64-zlib", 400},
        {PackLikeClient("wx_10086open2024").substr(0, 12), 400},
        {"", 400},
    };
    for (const Case& c : refusals) {
        auto reply = client.Post("/api/third-login", "{\"packed\":\"" + c.packed + "\"}", "application/json");
        ASSERT_TRUE(reply) << c.packed;
        EXPECT_EQ(reply->status, c.status) << c.packed;
    }
}

TEST_F(DemoServiceTest, StatusEndpointsAnswerTheirCodes)
{
    auto client = Client();
    // /status/<code> answers with that code, and 999 is refused with 400.
    for (int code : {200, 404, 500, 503}) {
        auto reply = client.Get(("/status/" + std::to_string(code)).c_str());
        ASSERT_TRUE(reply) << code;
        EXPECT_EQ(reply->status, code);
    }
    auto outOfRange = client.Get("/status/999");
    ASSERT_TRUE(outOfRange);
    EXPECT_EQ(outOfRange->status, 400);
}

TEST_F(DemoServiceTest, SlowEndpointAnswersNoEarlierThanAsked)
{
    auto client = Client();
    // The clock runs around the whole request, so the reply must take at least the 300 ms asked
    // for. A negative, non-numeric or empty ms gives 400.
    const auto start = std::chrono::steady_clock::now();
    auto reply = client.Get("/slow?ms=300");
    const auto waited = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_GE(waited, std::chrono::milliseconds(300));

    for (const char* bad : {"/slow?ms=-5", "/slow?ms=abc", "/slow?ms="}) {
        auto refused = client.Get(bad);
        ASSERT_TRUE(refused) << bad;
        EXPECT_EQ(refused->status, 400) << bad;
    }
}

TEST_F(DemoServiceTest, CommandWordAddressesAnswerNoContent)
{
    auto client = Client();
    // Paths made of $-words answer 204, even below /css/.
    for (const char* path : {"/$SYS_BTN_MIN", "/$LOGIN_OK_MF", "/css/$EXIT_BTN_OK"}) {
        auto reply = client.Get(path);
        ASSERT_TRUE(reply) << path;
        EXPECT_EQ(reply->status, 204) << path;
    }
}

// A page's reports are noted: its load event for benchmarks, where it drew an element for the
// journeys; a name that is not a plain word or a place that is not a whole number is refused.
TEST_F(DemoServiceTest, PageReportsAnswerNoContentAndRefuseOddValues)
{
    auto client = Client();
    const struct {
        const char* target;
        int status;
    } cases[] = {{"/api/page-loaded?page=index", 204},
                 {"/api/page-loaded?page=frame_2-b", 204},
                 {"/api/page-loaded", 400},
                 {"/api/page-loaded?page=", 400},
                 {"/api/page-loaded?page=a%0Apage-loaded", 400},
                 {"/api/page-loaded?page=index%20999", 400},
                 {"/api/page-place?page=login&id=btnLogin&x=12&y=290&w=436&h=42", 204},
                 {"/api/page-place?page=index&id=btn-Open_1&x=-3&y=0&w=0&h=999999", 204},
                 {"/api/page-place?page=login&id=btnLogin&x=12&y=290&w=436", 400},
                 {"/api/page-place?page=login&x=12&y=290&w=436&h=42", 400},
                 {"/api/page-place?page=login&id=a%0Apage-place&x=1&y=1&w=1&h=1", 400},
                 {"/api/page-place?page=login&id=btnLogin&x=1.5&y=1&w=1&h=1", 400},
                 {"/api/page-place?page=login&id=btnLogin&x=-&y=1&w=1&h=1", 400},
                 {"/api/page-place?page=login&id=btnLogin&x=1&y=1&w=1234567&h=1", 400}};
    for (const auto& c : cases) {
        // Each report is a POST with no body; the query carries all the data.
        auto reply = client.Post(c.target);
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target;
    }
}

TEST_F(DemoServiceTest, PathTraversalIsRefused)
{
    // service/www/.. holds the service's own CMakeLists.txt: none of these may reach it.
    const char* targets[] = {
        "/../CMakeLists.txt",
        "/%2e%2e/CMakeLists.txt",
        "/%2E%2E/%2e%2e/service/CMakeLists.txt",
        "/css/../../CMakeLists.txt",
        "/..%2fCMakeLists.txt",
        "/.%2e/CMakeLists.txt",
        "/css/..%5c..%5cCMakeLists.txt",
        "/index.html%00.css",
        "/.hidden",
    };
    for (const char* target : targets) {
        // SendRawRequest is used so the encoded dots, slashes, backslashes and NUL reach the
        // service as written. The body check looks for text from the CMake file.
        const RawReply reply = SendRawRequest(s_service->Port(), target);
        EXPECT_NE(reply.status, 200) << target;
        EXPECT_EQ(reply.body.find("telvara_demo_service_lib"), std::string::npos) << target;
    }
    auto client = Client();
    // A real missing page must still give 404, so the refusals above are not the only answer the
    // service gives.
    auto missing = client.Get("/no-such-page.html");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
}

TEST(DemoServiceProcess, EndsWithCodeZeroOnTerminate)
{
    ServiceProcess service;
    ASSERT_TRUE(service.Start({"--port", "0", "--root", ServiceProcess::PagesRoot()}));
    // SIGTERM must end the service normally with exit code 0.
    EXPECT_EQ(service.Terminate(), std::optional<int>(0));
}

TEST(DemoServiceProcess, RefusesBadCommandLines)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "abc"},
        {"--port", "70000"},
        {"--port", "-1"},
        {"--port"},
        {"--root", "/nonexistent/telvara-www"},
        {"--colour", "red"},
        {"--tls", "only-a-certificate.pem"},
    };
    // Each bad command line makes the child exit before printing its listening line, so Start
    // fails when the read hits end of file. The exit code must then be 2.
    for (const auto& arguments : cases) {
        ServiceProcess service;
        EXPECT_FALSE(service.Start(arguments)) << arguments[0];
        EXPECT_EQ(service.WaitForExit(5000), std::optional<int>(2)) << arguments[0];
    }
}

TEST(DemoServiceProcess, ReportsAPortAlreadyInUse)
{
    ServiceProcess first;
    ASSERT_TRUE(first.Start({"--port", "0", "--root", ServiceProcess::PagesRoot()}));
    ServiceProcess second;
    // The first service gets its port from the system. A second one on that port must fail to
    // start and exit with 1, not with the argument-error code 2.
    EXPECT_FALSE(second.Start({"--port", std::to_string(first.Port()), "--root", ServiceProcess::PagesRoot()}));
    EXPECT_EQ(second.WaitForExit(5000), std::optional<int>(1));
}

class TlsServiceTest : public ::testing::Test {
protected:
    // Each test gets its own folder and authority, and GTEST_SKIP in SetUp skips the test body
    // when openssl cannot make the certificates.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Valid());
        m_folder = m_temp.Root();
        m_authority = std::make_unique<TestAuthority>(m_folder);
        if (!m_authority->Made())
            GTEST_SKIP() << "openssl could not make the test certificates";
    }
    testing::TempFolder m_temp{"telvara-tls"};
    std::filesystem::path m_folder;
    std::unique_ptr<TestAuthority> m_authority;
};

TEST_F(TlsServiceTest, ServesItsPagesOverHttpsWithTheGivenCertificate)
{
    ServiceProcess service;
    ASSERT_TRUE(service.Start({"--port", "0", "--root", ServiceProcess::PagesRoot(), "--tls",
                               m_authority->ServerCertificate().string(), m_authority->ServerKey().string()}))
        << service.FirstLine();
    // The service marks its first line with "(https)" when it serves TLS.
    EXPECT_NE(service.FirstLine().find("(https)"), std::string::npos) << service.FirstLine();

    httplib::SSLClient client("127.0.0.1", service.Port());
    client.set_ca_cert_path(m_authority->Authority().c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10, 0);
    auto page = client.Get("/index.html");
    ASSERT_TRUE(page) << httplib::to_string(page.error());
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(TitleOf(page->body).find("Index"), std::string::npos);
    auto login = client.Post("/api/login", "{\"user\":\"demo\",\"password\":\"demo123\"}", "application/json");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);

    // The same port speaks no plain http.
    httplib::Client plain("127.0.0.1", service.Port());
    plain.set_read_timeout(5, 0);
    auto refused = plain.Get("/index.html");
    // On the TLS port a plain request must fail or come back with some status other than 200.
    EXPECT_TRUE(!refused || refused->status != 200);

    // A client that trusts another authority refuses the server's certificate.
    httplib::SSLClient stranger("127.0.0.1", service.Port());
    stranger.set_ca_cert_path(m_authority->StrangerCertificate().c_str());
    stranger.enable_server_certificate_verification(true);
    // This client trusts only the self-signed stranger certificate, so it cannot verify the
    // server's certificate and Get returns an error.
    EXPECT_FALSE(stranger.Get("/index.html"));
    EXPECT_EQ(service.Terminate(), std::optional<int>(0));
}

TEST_F(TlsServiceTest, RefusesACertificateItCannotUse)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--tls", "/nonexistent/server.pem", m_authority->ServerKey().string()},
        // A key that does not belong to the certificate.
        {"--tls", m_authority->ServerCertificate().string(), m_authority->StrangerKey().string()},
    };
    // arguments is a copy, so the insert leaves cases unchanged. After the four leading arguments,
    // index 5 is the certificate path.
    for (auto arguments : cases) {
        arguments.insert(arguments.begin(), {"--port", "0", "--root", ServiceProcess::PagesRoot()});
        ServiceProcess service;
        EXPECT_FALSE(service.Start(arguments)) << arguments[5];
        // A certificate the service cannot load or match ends it with 1, unlike the argument
        // errors above that end with 2.
        EXPECT_EQ(service.WaitForExit(5000), std::optional<int>(1)) << arguments[5];
    }
}

} // namespace
} // namespace telvara::testing
