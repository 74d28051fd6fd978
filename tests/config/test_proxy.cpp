// Proxy URLs, bypass lists, the stored choice and the effective-proxy decision.
#include "config/EffectiveProxy.h"
#include "config/ProxyFile.h"
#include "platform/files/AtomicFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace telvara {
namespace {

TEST(ProxyUrl, WellFormedUrlsAreTakenApart)
{
    struct Case {
        const char* text;
        const char* address;
        const char* user;
        const char* password;
    };
    const Case cases[] = {
        {"http://proxy.example:3128", "http://proxy.example:3128", "", ""},
        {"HTTP://Proxy.Example:3128/", "http://proxy.example:3128", "", ""},
        {"http://proxy.example", "http://proxy.example:80", "", ""},
        {"https://10.1.2.3", "https://10.1.2.3:443", "", ""},
        {"socks5://[::1]:1080", "socks5://[::1]:1080", "", ""},
        {"socks5://gate.example", "socks5://gate.example:1080", "", ""},
        {"http://ann:s%40cret%3A1@proxy.example:8080", "http://proxy.example:8080", "ann", "s@cret:1"},
        {"http://ann:p@ss@proxy.example:8080", "http://proxy.example:8080", "ann", "p@ss"},
        {"http://ann@proxy.example:8080", "http://proxy.example:8080", "ann", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseProxyUrl(c.text);
        ASSERT_TRUE(std::holds_alternative<ProxyUrl>(parsed)) << std::get<ProxyInputError>(parsed).message;
        const auto& url = std::get<ProxyUrl>(parsed);
        EXPECT_EQ(url.Address(), c.address);
        EXPECT_EQ(url.user, c.user);
        EXPECT_EQ(url.password.Reveal(), c.password);
        // What is stored reads back the same.
        auto again = ParseProxyUrl(url.Stored());
        ASSERT_TRUE(std::holds_alternative<ProxyUrl>(again));
        EXPECT_EQ(std::get<ProxyUrl>(again).user, c.user);
        EXPECT_EQ(std::get<ProxyUrl>(again).password.Reveal(), c.password);
    }
}

TEST(ProxyUrl, TheShownFormMasksThePassword)
{
    auto url = std::get<ProxyUrl>(ParseProxyUrl("http://ann:topsecret@proxy.example:8080"));
    EXPECT_EQ(url.Display(), "http://ann:" + MaskedText(9) + "@proxy.example:8080");
    EXPECT_EQ(url.Display().find("topsecret"), std::string::npos);
}

TEST(ProxyUrl, MalformedUrlsNameTheirFault)
{
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"", "empty"},
        {"proxy.example:3128", "no scheme"},
        {"://proxy.example", "no scheme"},
        {"ftp://proxy.example", "\"ftp\", which is not one of http, https and socks5"},
        {"socks4://proxy.example", "not one of"},
        {"http://", "no host"},
        {"http://:3128", "no host"},
        {"http://proxy.example:0", "port \"0\""},
        {"http://proxy.example:65536", "port \"65536\""},
        {"http://proxy.example:abc", "port \"abc\""},
        {"http://proxy.example:3128/path", "path"},
        {"http://proxy.example?x=1", "path, a query"},
        {"http://pro xy.example", "blank"},
        {"http://proxy_.-example", "is not a host name"},
        {"http://::1:3128", "no host"},
        {"http://[zz::1]:3128", "not a host name or an address"},
        {"http://ann:%zz@proxy.example", "two hex digits"},
        {"http://:pw@proxy.example", "no user name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = ParseProxyUrl(c.text);
        ASSERT_TRUE(std::holds_alternative<ProxyInputError>(parsed));
        EXPECT_NE(std::get<ProxyInputError>(parsed).message.find(c.fault), std::string::npos)
            << std::get<ProxyInputError>(parsed).message;
    }
}

TEST(ProxyUrl, AMessageAboutAUrlNeverShowsItsPassword)
{
    for (const char* text : {"ftp://ann:hunter2@gate.example", "http://ann:hunter2@gate example:1",
                             "http://ann:hunter2@gate.example/path", "gate:hunter2@x"}) {
        SCOPED_TRACE(text);
        auto parsed = ParseProxyUrl(text);
        ASSERT_TRUE(std::holds_alternative<ProxyInputError>(parsed));
        EXPECT_EQ(std::get<ProxyInputError>(parsed).message.find("hunter2"), std::string::npos)
            << std::get<ProxyInputError>(parsed).message;
    }
}

TEST(ProxyBypass, ListsOfHostsDomainsAddressesAndRanges)
{
    auto parsed = ParseBypassList(" intranet.example, .corp.example,*.lab.example ,10.0.0.0/8,fe80::/10,::1,"
                                  "192.168.1.5,Host.Example:8080,[::1]:443");
    ASSERT_TRUE((std::holds_alternative<std::vector<std::string>>(parsed)));
    EXPECT_EQ(std::get<0>(parsed),
              (std::vector<std::string>{"intranet.example", ".corp.example", "*.lab.example", "10.0.0.0/8", "fe80::/10",
                                        "::1", "192.168.1.5", "host.example:8080", "[::1]:443"}));
    EXPECT_TRUE(std::get<0>(ParseBypassList("")).empty());
}

TEST(ProxyBypass, BadEntriesNameTheEntry)
{
    const char* cases[] = {"a.example,,b.example", "a.example,", "http://a.example", "10.0.0.0/33", "bad host",
                           "a.example:99999",      "-a.example", "a..example",       "host/x",      "1::2::3:80"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        auto parsed = ParseBypassList(text);
        ASSERT_TRUE(std::holds_alternative<ProxyInputError>(parsed));
        EXPECT_NE(std::get<ProxyInputError>(parsed).message.find("bypass"), std::string::npos);
    }
}

TEST(ProxyBypass, EntriesMatchAsTheEngineMatchesThem)
{
    struct Case {
        const char* entry;
        const char* host;
        int port;
        bool matches;
    };
    const Case cases[] = {
        {"example.com", "example.com", 0, true},
        {"example.com", "www.example.com", 0, true},
        {".example.com", "www.example.com", 0, true},
        {"*.example.com", "example.com", 0, true},
        {"example.com", "badexample.com", 0, false},
        {"127.0.0.0/8", "127.4.5.6", 0, true},
        {"127.0.0.0/8", "128.0.0.1", 0, false},
        {"::1", "::1", 0, true},
        {"::1", "0:0::1", 0, true},
        {"fe80::/10", "fe80::1", 0, true},
        {"fe80::/10", "::1", 0, false},
        {"example.com:8080", "example.com", 8080, true},
        {"example.com:8080", "example.com", 80, false},
        {"localhost", "localhost", 0, true},
        {"10.0.0.1", "10.0.0.2", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " ~ " + c.host);
        EXPECT_EQ(BypassMatches(c.entry, c.host, c.port), c.matches);
    }
}

ProxyChoice Custom(const char* url, std::vector<std::string> bypass = {})
{
    return ProxyChoice{ProxyChoiceMode::Custom, std::get<ProxyUrl>(ParseProxyUrl(url)), std::move(bypass)};
}

TEST(EffectiveProxy, EachChoiceInEachEnvironmentSendsEachAddressItsWay)
{
    const ProxyEnvironment none{};
    const ProxyEnvironment env{"http://envproxy.example:3128", "", "", "skip.example"};
    struct Case {
        const char* name;
        ProxyChoice choice;
        ProxyEnvironment environment;
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {"desktop", ProxyChoice{}, none, "http://service.example/", "the desktop's proxy setting"},
        {"desktop loopback", ProxyChoice{}, none, "http://127.0.0.1:8377/x", "direct"},
        {"environment", ProxyChoice{}, env, "http://service.example/", "http://envproxy.example:3128"},
        {"environment loopback", ProxyChoice{}, env, "http://127.0.0.1:8377/", "direct"},
        {"environment localhost", ProxyChoice{}, env, "http://localhost:80/", "direct"},
        {"environment ::1", ProxyChoice{}, env, "http://[::1]:80/", "direct"},
        {"environment no_proxy", ProxyChoice{}, env, "http://a.skip.example/", "direct"},
        {"environment https without https_proxy", ProxyChoice{}, env, "https://service.example/", "direct"},
        {"environment no_proxy=*", ProxyChoice{}, ProxyEnvironment{"http://p.example:1", "", "", "*"},
         "http://service.example/", "direct"},
        {"none", ProxyChoice{ProxyChoiceMode::NoProxy, std::nullopt, {}}, env, "http://service.example/", "direct"},
        {"own", Custom("socks5://gate.example:1080"), env, "https://service.example/", "socks5://gate.example:1080"},
        {"own over the environment's bypass", Custom("http://own.example:8080"), env, "http://a.skip.example/",
         "http://own.example:8080"},
        {"own bypass", Custom("http://own.example:8080", {"10.0.0.0/8"}), none, "http://10.2.3.4/", "direct"},
        {"own loopback", Custom("http://own.example:8080"), none, "http://127.0.0.1:9/", "direct"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProxyForAddress(DecideProxy(c.choice, c.environment), c.address), c.expected);
    }
}

// A failed page's probe goes the way its page goes, and its route never carries the proxy's
// password: a 407 counts as an answer, after which the page's own load meets the proxy.
TEST(EffectiveProxy, AProbeTakesThePagesRouteWithoutTheProxysCredentials)
{
    const ProxyEnvironment none{};
    const struct {
        const char* name;
        ProxyChoice choice;
        const char* address;
        ProbeRoute::Kind kind;
        const char* proxy;
    } cases[] = {
        {"desktop", ProxyChoice{}, "http://service.example/", ProbeRoute::Kind::Desktop, ""},
        {"none", ProxyChoice{ProxyChoiceMode::NoProxy, std::nullopt, {}}, "http://service.example/",
         ProbeRoute::Kind::Direct, ""},
        {"own", Custom("http://user:s3cret@own.example:8080"), "http://service.example/", ProbeRoute::Kind::Proxy,
         "http://own.example:8080"},
        {"own bypass", Custom("http://own.example:8080", {"10.0.0.0/8"}), "http://10.2.3.4/", ProbeRoute::Kind::Direct,
         ""},
        {"own loopback", Custom("http://own.example:8080"), "http://127.0.0.1:9/", ProbeRoute::Kind::Direct, ""},
        {"not an address", Custom("http://own.example:8080"), "::", ProbeRoute::Kind::Direct, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProbeRoute route = ProbeRouteUnder(DecideProxy(c.choice, none), c.address);
        EXPECT_EQ(route.kind, c.kind);
        EXPECT_EQ(route.proxy, c.proxy);
    }
}

TEST(EffectiveProxy, LoopbackIsAlwaysInTheEnginesBypass)
{
    for (const auto& proxy : {DecideProxy(ProxyChoice{}, ProxyEnvironment{"proxy.example:3128", "", "", ""}),
                              DecideProxy(Custom("http://own.example:8080", {"a.example"}), ProxyEnvironment{})}) {
        EXPECT_EQ(proxy.plan.mode, ProxyMode::Custom);
        for (const auto& loopback : LoopbackBypass())
            EXPECT_NE(std::find(proxy.plan.ignoreHosts.begin(), proxy.plan.ignoreHosts.end(), loopback),
                      proxy.plan.ignoreHosts.end())
                << loopback;
    }
}

TEST(EffectiveProxy, CredentialsInTheUrlAreKeptForTheProxyAndNeverGivenToTheEngineAsText)
{
    auto proxy = DecideProxy(Custom("http://ann:pw%2F1@own.example:8080"), ProxyEnvironment{});
    EXPECT_EQ(proxy.plan.defaultProxy, "http://own.example:8080");
    ASSERT_EQ(proxy.plan.credentials.size(), 1u);
    EXPECT_EQ(proxy.plan.credentials[0].host, "own.example");
    EXPECT_EQ(proxy.plan.credentials[0].port, 8080);
    EXPECT_EQ(proxy.plan.credentials[0].user, "ann");
    EXPECT_EQ(proxy.plan.credentials[0].password.Reveal(), "pw/1");
    EXPECT_EQ(DescribeProxy(proxy).find("pw"), std::string::npos);

    // The environment's credentials count too; a SOCKS proxy takes them in its URL.
    auto environment = DecideProxy(ProxyChoice{}, ProxyEnvironment{"http://bob:x@p.example:1", "", "", ""});
    ASSERT_EQ(environment.plan.credentials.size(), 1u);
    EXPECT_EQ(environment.plan.credentials[0].user, "bob");
    auto socks = DecideProxy(Custom("socks5://carl:y@s.example:1080"), ProxyEnvironment{});
    EXPECT_TRUE(socks.plan.credentials.empty());
    EXPECT_EQ(socks.plan.defaultProxy, "socks5://carl:y@s.example:1080");
}

TEST(EffectiveProxy, UnusableEnvironmentEntriesAreLeftOutAndNamed)
{
    auto proxy = DecideProxy(ProxyChoice{},
                             ProxyEnvironment{"ftp://p.example", "http://ok.example:1", "", "good.example,bad host"});
    EXPECT_EQ(ProxyForAddress(proxy, "https://service.example/"), "http://ok.example:1");
    EXPECT_EQ(ProxyForAddress(proxy, "http://service.example/"), "direct");
    EXPECT_EQ(ProxyForAddress(proxy, "https://good.example/"), "direct");
    ASSERT_EQ(proxy.notes.size(), 2u);
    EXPECT_NE(proxy.notes[0].find("no_proxy"), std::string::npos);
    EXPECT_NE(proxy.notes[1].find("http_proxy"), std::string::npos);
}

DesktopProxySetting Manual()
{
    DesktopProxySetting desktop;
    desktop.mode = DesktopProxySetting::Mode::Manual;
    desktop.httpHost = "office.example";
    desktop.httpPort = 3128;
    desktop.httpsHost = "secure.example";
    desktop.httpsPort = 3129;
    desktop.socksHost = "socks.example";
    desktop.socksPort = 1080;
    desktop.ignoreHosts = {"intranet.example", "10.0.0.0/8", "bad host"};
    return desktop;
}

TEST(EffectiveProxy, TheDesktopsNamedProxiesAreFollowedWithLoopbackDirect)
{
    DesktopProxySetting automatic = Manual();
    automatic.mode = DesktopProxySetting::Mode::Auto;
    DesktopProxySetting none = Manual();
    none.mode = DesktopProxySetting::Mode::None;
    struct Case {
        const char* name;
        DesktopProxySetting desktop;
        const char* address;
        const char* expected;
    };
    const Case cases[] = {
        {"manual http", Manual(), "http://service.example/", "http://office.example:3128"},
        {"manual https", Manual(), "https://service.example/", "http://secure.example:3129"},
        {"manual other scheme", Manual(), "ftp://service.example/", "socks5://socks.example:1080"},
        {"manual ignored", Manual(), "http://a.intranet.example/", "direct"},
        {"manual range", Manual(), "http://10.1.2.3/", "direct"},
        {"manual loopback", Manual(), "http://127.0.0.1:8377/", "direct"},
        {"manual localhost", Manual(), "http://localhost/", "direct"},
        {"script", automatic, "http://service.example/", "the desktop's proxy setting"},
        {"none", none, "http://service.example/", "direct"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EffectiveProxy proxy = DecideProxy(ProxyChoice{}, ProxyEnvironment{}, c.desktop);
        EXPECT_EQ(proxy.source, ProxySource::Desktop);
        EXPECT_EQ(ProxyForAddress(proxy, c.address), c.expected);
    }
}

TEST(EffectiveProxy, TheDesktopsOneProxyForAllCarriesItsCredentials)
{
    DesktopProxySetting same = Manual();
    same.sameForAll = true;
    same.httpUser = "ann";
    same.httpPassword = Secret("pw");
    EffectiveProxy proxy = DecideProxy(ProxyChoice{}, ProxyEnvironment{}, same);
    EXPECT_EQ(ProxyForAddress(proxy, "https://service.example/"),
              "http://ann:" + MaskedText(2) + "@office.example:3128");
    EXPECT_EQ(ProxyForAddress(proxy, "ftp://service.example/"), "http://ann:" + MaskedText(2) + "@office.example:3128");
    ASSERT_EQ(proxy.plan.credentials.size(), 1u);
    EXPECT_EQ(proxy.plan.credentials[0].password.Reveal(), "pw");
    EXPECT_EQ(DescribeProxy(proxy).find("pw@"), std::string::npos);
}

std::string VariableOf(const std::vector<std::pair<std::string, std::string>>& variables, const std::string& name)
{
    for (const auto& [key, value] : variables) {
        if (key == name)
            return value;
    }
    return "<unset>";
}

TEST(EffectiveProxy, TheEnvironmentComesBeforeTheDesktopAndTheUpdaterFollowsTheDesktop)
{
    EffectiveProxy fromEnvironment =
        DecideProxy(ProxyChoice{}, ProxyEnvironment{"http://env.example:1", "", "", ""}, Manual());
    EXPECT_EQ(ProxyForAddress(fromEnvironment, "http://service.example/"), "http://env.example:1");
    EffectiveProxy desktop = DecideProxy(ProxyChoice{}, ProxyEnvironment{}, Manual());
    ASSERT_EQ(desktop.notes.size(), 1u);
    EXPECT_NE(desktop.notes[0].find("bad host"), std::string::npos);
    auto variables = ProxyVariablesFor(desktop, ProxyEnvironment{});
    EXPECT_EQ(VariableOf(variables, "http_proxy"), "http://office.example:3128");
    EXPECT_EQ(VariableOf(variables, "https_proxy"), "http://secure.example:3129");
    EXPECT_EQ(VariableOf(variables, "all_proxy"), "socks5://socks.example:1080");
    EXPECT_EQ(VariableOf(variables, "no_proxy"), "intranet.example,10.0.0.0/8,localhost,127.0.0.0/8,::1");
}

TEST(EffectiveProxy, TheUpdaterIsGivenTheSameProxy)
{
    auto own = DecideProxy(Custom("http://ann:pw@own.example:8080", {"a.example"}), ProxyEnvironment{});
    auto variables = ProxyVariablesFor(own, ProxyEnvironment{"http://other.example:1", "", "", ""});
    EXPECT_EQ(VariableOf(variables, "http_proxy"), "http://ann:pw@own.example:8080");
    EXPECT_EQ(VariableOf(variables, "HTTPS_PROXY"), "http://ann:pw@own.example:8080");
    EXPECT_EQ(VariableOf(variables, "no_proxy"), "a.example,localhost,127.0.0.0/8,::1");

    auto direct = ProxyVariablesFor(DecideProxy(ProxyChoice{ProxyChoiceMode::NoProxy, std::nullopt, {}}, {}), {});
    EXPECT_EQ(VariableOf(direct, "http_proxy"), "");
    EXPECT_EQ(VariableOf(direct, "no_proxy"), "*");

    ProxyEnvironment desktopEnvironment{"", "", "", "corp.example"};
    auto desktop = ProxyVariablesFor(DecideProxy(ProxyChoice{}, desktopEnvironment), desktopEnvironment);
    EXPECT_EQ(VariableOf(desktop, "http_proxy"), "<unset>");
    EXPECT_EQ(VariableOf(desktop, "no_proxy"), "corp.example,localhost,127.0.0.0/8,::1");
}

class ProxyFileTest : public ::testing::Test {
protected:
    std::string Path() const { return m_folder.Root().string() + "/telvara/proxy.ini"; }
    testing::TempFolder m_folder{"telvara-proxy"};
};

TEST_F(ProxyFileTest, EveryChoiceIsStoredReadableByTheOwnerOnlyAndReadBack)
{
    EXPECT_EQ(LoadProxyChoice(Path()).choice.mode, ProxyChoiceMode::System);
    ASSERT_TRUE(SaveProxyChoice(Path(), Custom("http://ann:pw@own.example:8080", {"a.example", "10.0.0.0/8"})));
    struct stat info {};
    ASSERT_EQ(::stat(Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ProxyFileContent read = LoadProxyChoice(Path());
    EXPECT_FALSE(read.damage);
    ASSERT_EQ(read.choice.mode, ProxyChoiceMode::Custom);
    EXPECT_EQ(read.choice.url->Address(), "http://own.example:8080");
    EXPECT_EQ(read.choice.url->password.Reveal(), "pw");
    EXPECT_EQ(read.choice.bypass, (std::vector<std::string>{"a.example", "10.0.0.0/8"}));

    ASSERT_TRUE(SaveRememberedProxyUser(Path(), "own.example", 8080, "ann"));
    ASSERT_TRUE(SaveProxyChoice(Path(), ProxyChoice{ProxyChoiceMode::NoProxy, std::nullopt, {}}));
    EXPECT_EQ(LoadProxyChoice(Path()).choice.mode, ProxyChoiceMode::NoProxy);
    EXPECT_EQ(RememberedProxyUser(Path(), "own.example", 8080), "ann");
    EXPECT_FALSE(RememberedProxyUser(Path(), "own.example", 8081));
    ASSERT_TRUE(SaveProxyChoice(Path(), ProxyChoice{}));
    EXPECT_EQ(LoadProxyChoice(Path()).choice.mode, ProxyChoiceMode::System);
}

TEST_F(ProxyFileTest, ADamagedEntryIsSystemWithOneReason)
{
    const char* damaged[] = {
        "[proxy]\nmode=sometimes\n",
        "[proxy]\nmode=custom\n",
        "[proxy]\nmode=custom\nurl=gopher://x.example\n",
        "[proxy]\nmode=custom\nurl=http://x.example:1\nbypass=a..b\n",
    };
    ::mkdir((m_folder.Root().string() + "/telvara").c_str(), 0700);
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(ReplaceFileContent(Path(), text, 0600, false));
        ProxyFileContent read = LoadProxyChoice(Path());
        EXPECT_EQ(read.choice.mode, ProxyChoiceMode::System);
        ASSERT_TRUE(read.damage);
        EXPECT_EQ(read.damage->find('\n'), std::string::npos);
    }
}

} // namespace
} // namespace telvara
