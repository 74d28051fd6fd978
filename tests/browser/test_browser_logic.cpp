// Display-free tests of the browser host's rules: error texts, filter, origins, addresses, events.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include "browser/BrowserEventSink.h"
#include "browser/DrawTextBox.h"
#include "browser/logic/ErrorText.h"
#include "browser/logic/EventTraceLines.h"
#include "browser/logic/LocalPage.h"
#include "browser/logic/NavigationFilter.h"
#include "browser/logic/TrustedOrigins.h"
#include "platform/webview/AddressText.h"
#include "platform/webview/ErrorAddress.h"
#include "platform/webview/ExternalBrowser.h"
#include "platform/webview/HostUiPolicy.h"
#include "tests/browser/BrowserTestSupport.h"
#include "mainwnd/logic/ProductFacts.h"

namespace telvara {
namespace {

// An input and the exact text expected for it.
struct TextCase {
    std::string input;
    std::string expected;
};

TEST(ErrorTextForUrl, MapsLocationsAndTitlesToMessages)
{
    // The first two cases differ only in letter case and expect one message, so keys match
    // regardless of case; two print keys share a message; a page title, not only an address, can
    // be a key.
    const TextCase cases[] = {
        {"res://browser/dnserror.htm", "无法显示该功能页(找不到服务器或发生 DNS 错误)"},
        {"RES://BROWSER/DNSERROR.HTM", "无法显示该功能页(找不到服务器或发生 DNS 错误)"},
        {"res://browser/navcancl.htm", "不能链接到您请求的功能页。可能暂时不可用。"},
        {"res://browser/http_404.htm", "未找到(您要查看的功能页可能已被删除、名称已被更改，或者暂时不可用。)"},
        {"res://browser/servbusy.htm", "服务器太忙(由于当前访问量很大，您要查看的功能页现在不能传送。)"},
        {"res://x/printnf.htm", "打印错误"},
        {"res://x/printerr.htm", "打印错误"},
        {"该页无法显示", "在您没有连接到 Internet 时不能显示此页。"},
        {"res://x/blank.htm", "blank"},
        // The first key of the table wins, not the first in the text.
        {"res://x/dnserror.htm#navcancl.htm", "不能链接到您请求的功能页。可能暂时不可用。"},
        // No key: the lower-cased input itself; multi-byte text is untouched.
        {"HTTP://Host/页面", "http://host/页面"},
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ErrorTextForUrl(c.input), c.expected) << c.input;
    // The message for http_gen is checked only by its start.
    EXPECT_TRUE(ErrorTextForUrl("res://x/http_gen.htm").starts_with("http 405 - "));
}

TEST(IsErrorTitle, MatchesTheErrorWordsCaseSensitively)
{
    // The same words in another case ("not found") do not match; an empty title is no error.
    const std::pair<std::string, bool> cases[] = {
        {"Not Found", true}, {"not found", false}, {"页面找不到了", true}, {"发生错误", true}, {"无法访问", true},
        {"Index", false},    {"", false},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(IsErrorTitle(title), expected) << title;
}

TEST(LocalPage, EncodesTheFolderAndKeepsThePageQuery)
{
    // With or without a trailing "/", the folder is followed by exactly one "/" before Z2Urav, and
    // a query after the page name passes through unchanged.
    EXPECT_EQ(LocalPageAddress("/opt/telvara/", "StartApp.html"), "file:///opt/telvara/Z2Urav/html/StartApp.html");
    EXPECT_EQ(LocalPageAddress("/opt/telvara", "a.html?C=x"), "file:///opt/telvara/Z2Urav/html/a.html?C=x");
    // The folder's UTF-8 bytes and its space are percent-encoded; its "/" separators stay.
    EXPECT_EQ(LocalPageAddress("/home/u/我的 程序/", "i.html"),
              "file:///home/u/%E6%88%91%E7%9A%84%20%E7%A8%8B%E5%BA%8F/Z2Urav/html/i.html");
}

TEST(LocalPage, ErrorPageQueryCarriesAnyMessageIntact)
{
    const std::string messages[] = {
        "无法显示该功能页(找不到服务器或发生 DNS 错误)",
        "http://x/<img src=x onerror=alert(1)>",
        "a&b=c#d+e f%20g?",
        "",
    };
    for (const std::string& message : messages) {
        std::string page = ErrorPageName(ErrorPageSize::Full, message);
        ASSERT_TRUE(page.starts_with("404Error.html?C=")) << page;
        // 16 is the length of "404Error.html?C=", so query is the encoded message alone.
        std::string query = page.substr(16);
        // None of these characters may appear raw in the query, so no message can end it, add a
        // parameter, start a fragment or break out of markup or quotes.
        EXPECT_EQ(query.find_first_of("<>&#+ ?=\"'"), std::string::npos) << query;
        // Decoding the query gives back the exact message, the empty one included.
        EXPECT_EQ(testing::ErrorPageMessage(page), message);
    }
    EXPECT_TRUE(ErrorPageName(ErrorPageSize::Small, "x").starts_with("404SmallError.html?C="));
}

// A "$" in the decoded address would make the client take its own error page for a page command.
TEST(LocalPage, ErrorPageAddressNeverReadsAsAPageCommand)
{
    const std::string page = ErrorPageName(ErrorPageSize::Full, "无法 $SYS_BTN_MIN $$");
    // Each "$" comes back as the full-width sign U+FF04, so no "$" is left for the command test.
    EXPECT_EQ(testing::ErrorPageMessage(page), "无法 \uFF04SYS_BTN_MIN \uFF04\uFF04");
    // Checked on the full local address after decoding, which is how the filter reads an address.
    EXPECT_FALSE(LooksLikeCommand(DecodeAddress(LocalPageAddress("/opt/telvara/", page))));
}

TEST(TrustedOrigins, TrustsLocalPagesAndTheServerHostsOnly)
{
    // A text that is not an address is given among the links; no case below is trusted through it.
    TrustedOrigins trusted("/opt/telvara/",
                           {"http://www.service.example/index.aspx", "http://login.service.example:8080/login.aspx",
                            "https://secure.service.example:8443/sign-up.aspx", "not a link"});
    // Dot-dot segments are resolved before the folder test, and the folder must end at a "/":
    // "html-other" and "telvara-evil" only share a prefix. Port 80 equals no port on http, and
    // host letter case does not count.
    const std::pair<std::string, bool> cases[] = {
        {"file:///opt/telvara/Z2Urav/html/index.html", true},
        {"file:///opt/telvara/Z2Urav/html/sub/page.html", true},
        {"file:///opt/telvara/Z2Urav/html/../html/x.html", true},
        // Only the installation's page folder: not the program's other files.
        {"file:///opt/telvara/Z2Urav/html/../../telvara/x.html", false},
        {"file:///opt/telvara/x.html", false},
        {"file:///opt/telvara/Z2Urav/x.html", false},
        {"file:///opt/telvara/Z2Urav/html-other/x.html", false},
        {"file:///opt/telvara/update/readme.html", false},
        {"file:///opt/telvara/../other/x.html", false},
        {"file:///opt/telvara-evil/x.html", false},
        {"file:///tmp/x.html", false},
        {"http://www.service.example/other/page.aspx?a=1", true},
        {"http://WWW.Service.Example:80/", true},
        {"http://www.service.example:81/", false},
        // The https form of an http link's host, on the https port only.
        {"https://www.service.example/", true},
        {"HTTPS://www.service.example:443/x", true},
        {"https://www.service.example:80/", false},
        {"https://www.service.example:8443/", false},
        {"https://login.service.example/", true},
        {"https://login.service.example:8080/", false},
        // An https link trusts its own origin and no plain-http downgrade of it.
        {"https://secure.service.example:8443/x", true},
        {"https://secure.service.example/", false},
        {"http://secure.service.example:8443/", false},
        {"http://secure.service.example/", false},
        {"http://login.service.example:8080/x", true},
        {"http://login.service.example/x", false},
        {"http://www.service.example@evil.example/", false},
        // The origin is taken from the address as the engine uses it, escapes and all.
        {"http://www.service.example%2F@evil.example/", false},
        {"http://www.service.example%2f@evil.example/$LOGIN_OK", false},
        {"http://www.service.example%40evil.example/", false},
        {"http://evil.example/?www.service.example", false},
        {"about:blank", false},
        {"", false},
        {"res://browser/dnserror.htm", false},
        // The error pages carry their message, escaped slashes included, in the query.
        {"file:///opt/telvara/Z2Urav/html/404Error.html?C=%3Cb%3Ex%3C%2Fb%3E%20http%3A%2F%2Fa%2Fb", true},
        {"file:///opt/telvara/Z2Urav/html/index.html#top%2Fx", true},
        {"file:///opt/telvara-evil/x.html?/opt/telvara/", false},
        {"file:///tmp/x.html#/opt/telvara/x.html", false},
    };
    for (const auto& [page, expected] : cases)
        EXPECT_EQ(trusted.IsTrusted(page), expected) << page;
}

TEST(TrustedOrigins, WithoutAFolderNoLocalPageIsTrusted)
{
    // With an empty folder not even the file root is trusted, and with no links nothing else is.
    TrustedOrigins trusted("", {});
    EXPECT_FALSE(trusted.IsTrusted("file:///x.html"));
    EXPECT_FALSE(trusted.IsTrusted("file:///"));
}

// The verdicts, written as the tables below expect them.
NavigationVerdict Taken(std::optional<PageCommand> command)
{
    // A command verdict that cancels the navigation; the command is nullopt when the table does
    // not know the word.
    return verdict::Command{command, AfterCommand::CancelNavigation};
}

// A command verdict whose navigation still loads.
NavigationVerdict TakenAndLoaded(PageCommand command)
{
    return verdict::Command{command, AfterCommand::GoOn};
}

NavigationVerdict Refuse(CommandRefusal reason)
{
    return verdict::Refused{reason};
}

TEST(FilterNavigation, TestsInOrderFirstMatchDecides)
{
    // Trusts local pages under /opt/t/ and the origins of home.example; the real command table
    // finds the words.
    NavigationRules rules;
    rules.trustedOrigins = TrustedOrigins("/opt/t/", {"http://home.example/"});
    rules.findCommand = FindPageCommand;
    rules.downloadHost = kDownloadHost;
    const std::string trustedPage = "http://home.example/index.html";
    const std::string otherPage = "http://other.example/";
    const NavigationVerdict allow = verdict::Allow{};
    const NavigationVerdict cancel = verdict::Cancel{};
    const NavigationVerdict outside = verdict::OpenOutside{};
    const NavigationVerdict errorPage = verdict::ErrorPage{ErrorPageSize::Full};
    struct Case {
        std::string address;
        std::string source;
        NavigationVerdict expected;
    };
    const Case cases[] = {
        {"res://browser/dnserror.htm", trustedPage, errorPage},
        {"res://browser/x.htm?download.telvara.localhost", trustedPage, errorPage},
        {"https://download.telvara.localhost/setup.exe", trustedPage, outside},
        {"http://download.telvara.localhost/$LOGIN_OK", otherPage, outside},
        {"HTTP://Download.Telvara.Localhost:8080/setup.exe", trustedPage, outside},
        // The download host is the address's host, not a text anywhere in it.
        {"http://other.example/?download.telvara.localhost", trustedPage, allow},
        {"http://download.telvara.localhost.other.example/setup.exe", trustedPage, allow},
        {"http://download.telvara.localhost@other.example/setup.exe", trustedPage, allow},
        {"http://other.example/download.telvara.localhost/$SYS_BTN_CLOSE", trustedPage,
         Refuse(CommandRefusal::UntrustedAddress)},
        // Judged by the host the engine goes to: an escaped "/" ends no host.
        {"https://home.example%2F@other.example/", trustedPage, cancel},
        {"http://home.example%2F@other.example/$SYS_BTN_CLOSE", trustedPage, Refuse(CommandRefusal::UntrustedAddress)},
        {"http://home.example%2F@download.telvara.localhost/x", trustedPage, outside},
        // Command words are matched in the decoded text.
        {"http://home.example/%24SYS_BTN_MIN", trustedPage, Taken(PageCommand::SysButtonMin)},
        // https on a trusted origin is what http is; anywhere else it is cancelled.
        {"https://home.example/$LOGIN_OK", trustedPage, Taken(PageCommand::LoginOk)},
        {"https://home.example/$LOGIN_OK", "https://home.example/index.html", Taken(PageCommand::LoginOk)},
        {"https://home.example/news.html", otherPage, allow},
        {"https://home.example/$LOGIN_OK", otherPage, Refuse(CommandRefusal::UntrustedPage)},
        {"https://other.example/$LOGIN_OK", trustedPage, cancel},
        {"https://other.example/news.html", trustedPage, cancel},
        {"https://home.example:8443/", trustedPage, cancel},
        {"https://home.example@other.example/", trustedPage, cancel},
        {"https://home.example.other.example/", trustedPage, cancel},
        {"http://home.example/go?to=https://other.example/", trustedPage, cancel},
        {"https://home.example/me/profile", trustedPage, cancel},
        {"HTTPS://other.example/$SYS_BTN_CLOSE", trustedPage, Refuse(CommandRefusal::UntrustedAddress)},
        {"http://home.example/me/profile", trustedPage, cancel},
        {"http://home.example/$SYS_BTN_CLOSE", trustedPage, Taken(PageCommand::SysButtonClose)},
        {"file:///opt/t/Z2Urav/html/$LOGIN_OK", "file:///opt/t/Z2Urav/html/login.html", Taken(PageCommand::LoginOk)},
        {"http://home.example/$SYS_BTN_CLOSE", otherPage, Refuse(CommandRefusal::UntrustedPage)},
        // A frame of another origin inside a trusted page: its relative command lands there.
        {"http://other.example/news/$SYS_BTN_CLOSE", trustedPage, Refuse(CommandRefusal::UntrustedAddress)},
        {"HTTP://other.example?$SYS_BTN_CLOSE", trustedPage, Refuse(CommandRefusal::UntrustedAddress)},
        {"http://home.example.other.example/$SYS_BTN_CLOSE", trustedPage, Refuse(CommandRefusal::UntrustedAddress)},
        {"http://HOME.example:80/a/$SYS_BTN_CLOSE?x#y", trustedPage, Taken(PageCommand::SysButtonClose)},
        {"http://home.example#$SYS_BTN_MIN", trustedPage, Taken(PageCommand::SysButtonMin)},
        {"http://other.example/page.html?price=$5", trustedPage, Refuse(CommandRefusal::UntrustedAddress)},
        {"app:link1", otherPage, Refuse(CommandRefusal::UntrustedPage)},
        {"http://anything.example/page.html", otherPage, allow},
        {"HTTPS://home.example/", trustedPage, allow},
    };
    // A failure names both the address and the source page.
    for (const Case& c : cases)
        EXPECT_EQ(FilterNavigation(c.address, c.source, rules), c.expected) << c.address << " from " << c.source;
}

// What a trusted page's command address becomes: the command the table finds (asked once, by the
// filter), and whether the navigation still loads. Every "$" address is taken, known or not;
// "app:" addresses are commands only when the table knows the whole address.
TEST(FilterNavigation, CommandVerdictsCarryTheFoundCommandAndTheNavigationsFate)
{
    NavigationRules rules;
    rules.trustedOrigins = TrustedOrigins("/opt/t/", {"http://home.example/"});
    rules.findCommand = FindPageCommand;
    rules.downloadHost = kDownloadHost;
    // The same rules without a table: every "$" address is still taken, with no command found, and
    // an "app:" address is never a command.
    NavigationRules noTable = rules;
    noTable.findCommand = nullptr;
    const std::string page = "http://home.example/index.html";
    struct Case {
        std::string address;
        NavigationVerdict expected;
        NavigationVerdict withoutTable;
        bool cancels;
    };
    // LOGIN_OK_MF is found as LoginOk, while _LOCAL has a command of its own. "app:link10" is no
    // Link1, so the whole address must match; a "$" after "app:link1" makes it a "$" command
    // instead. An "app:" text inside an http path is not a command.
    const Case cases[] = {
        {"http://home.example/$SYS_BTN_CLOSE_LOCAL", Taken(PageCommand::SysButtonCloseLocal), Taken(std::nullopt),
         true},
        {"http://home.example/$LOGIN_OK_MF", Taken(PageCommand::LoginOk), Taken(std::nullopt), true},
        {"http://home.example/$NOT_A_WORD", Taken(std::nullopt), Taken(std::nullopt), true},
        {"http://home.example/a$", Taken(std::nullopt), Taken(std::nullopt), true},
        {"app:link1", TakenAndLoaded(PageCommand::Link1), verdict::Allow{}, false},
        {"app:link1$SYS_BTN_MIN", Taken(PageCommand::SysButtonMin), Taken(std::nullopt), true},
        {"app:link10", verdict::Allow{}, verdict::Allow{}, false},
        {"app:about", verdict::Allow{}, verdict::Allow{}, false},
        {"http://home.example/app:link1", verdict::Allow{}, verdict::Allow{}, false},
        {"http://home.example/index.html", verdict::Allow{}, verdict::Allow{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const NavigationVerdict found = FilterNavigation(c.address, page, rules);
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(FilterNavigation(c.address, page, noTable), c.withoutTable);
        // Only the loading Link1 and the allowed cases let the navigation go on.
        EXPECT_EQ(CancelsNavigation(found), c.cancels);
    }
}

TEST(FilterNavigation, OnlyCommandsThatLoadAndAllowAndErrorPagesLetTheNavigationGoOn)
{
    // An error page does not cancel; every refusal and every cancelling command does, even one
    // with no command found.
    const std::pair<NavigationVerdict, bool> cases[] = {
        {verdict::Allow{}, false},
        {verdict::ErrorPage{ErrorPageSize::Full}, false},
        {TakenAndLoaded(PageCommand::Link1), false},
        {verdict::Cancel{}, true},
        {verdict::OpenOutside{}, true},
        {Refuse(CommandRefusal::ForeignFrameLive), true},
        {Taken(std::nullopt), true},
        {Taken(PageCommand::TipsClose), true},
    };
    for (const auto& [verdict, cancels] : cases)
        EXPECT_EQ(CancelsNavigation(verdict), cancels) << verdict.index();
}

TEST(ErrorAddress, StatusesMapToTheBrowserErrorPages)
{
    // 405 maps to the generic page, 502 and 504 share navcancl.htm, and success, redirect or
    // unlisted statuses have no page.
    const std::pair<unsigned, std::optional<std::string>> cases[] = {
        {400, "http_400.htm"}, {403, "http_403.htm"}, {404, "http_404.htm"}, {405, "http_gen.htm"},
        {406, "http_406.htm"}, {410, "http_410.htm"}, {500, "http_500.htm"}, {501, "http_501.htm"},
        {503, "servbusy.htm"}, {502, "navcancl.htm"}, {504, "navcancl.htm"}, {200, std::nullopt},
        {302, std::nullopt},   {418, std::nullopt},
    };
    for (const auto& [status, page] : cases)
        EXPECT_EQ(ErrorPageForStatus(status), page) << status;
    EXPECT_EQ(ErrorAddress("dnserror.htm"), "res://browser/dnserror.htm");
    // Every page name the host produces has a message in the error table.
    for (const auto& [status, page] : cases) {
        if (page) {
            // ErrorTextForUrl gives back the lower-cased input when no key matches, so a page
            // without a message would compare equal here.
            EXPECT_NE(ErrorTextForUrl(ErrorAddress(*page)), ErrorAddress(*page)) << *page;
        }
    }
}

TEST(ErrorAddress, LoadFailuresMapByKind)
{
    struct Case {
        GQuark domain;
        int code;
        std::optional<std::string> page;
    };
    // Cancellations give no page, and so does a load interrupted by a policy change; unreachable
    // and not-found kinds share pages with HTTP statuses.
    const Case cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "dnserror.htm"},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, "dnserror.htm"},
        {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "http_404.htm"},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, "navcancl.htm"},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, "offcancl.htm"},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, std::nullopt},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, std::nullopt},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, "navcancl.htm"},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, "navcancl.htm"},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, "http_406.htm"},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, "http_404.htm"},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, std::nullopt},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, "navcancl.htm"},
    };
    for (const Case& c : cases) {
        // A fresh error of each domain and code, freed after the check; its message text plays no
        // part.
        GError* error = g_error_new_literal(c.domain, c.code, "failure");
        EXPECT_EQ(ErrorPageForLoadError(error), c.page) << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
    // A null error gives no page instead of failing.
    EXPECT_EQ(ErrorPageForLoadError(nullptr), std::nullopt);
}

// Which failures can pass by themselves is decided on the cause the host gives with a failure.
TEST(ErrorAddress, LoadFailuresTellTheirCause)
{
    struct Case {
        GQuark domain;
        int code;
        FailureCause cause;
    };
    // Connection, name, timeout, reset and proxy failures each have their own cause; anything not
    // listed falls to Other.
    const Case cases[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, FailureCause::Unreachable},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, FailureCause::Unreachable},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, FailureCause::Unreachable},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, FailureCause::Unreachable},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, FailureCause::NameResolution},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, FailureCause::NameResolution},
        {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, FailureCause::NameResolution},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, FailureCause::TimedOut},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, FailureCause::ConnectionReset},
        {G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, FailureCause::ConnectionReset},
        {G_IO_ERROR, G_IO_ERROR_PROXY_FAILED, FailureCause::ProxyUnreachable},
        {G_IO_ERROR, G_IO_ERROR_PROXY_NOT_ALLOWED, FailureCause::ProxyUnreachable},
        // A proxy that wants a password, a certificate, the client's own refusals: waiting mends none.
        {G_IO_ERROR, G_IO_ERROR_PROXY_NEED_AUTH, FailureCause::Other},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, FailureCause::Other},
        {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, FailureCause::Other},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, FailureCause::Other},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, FailureCause::Other},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_INTERNAL, FailureCause::Other},
    };
    for (const Case& c : cases) {
        GError* error = g_error_new_literal(c.domain, c.code, "failure");
        EXPECT_EQ(CauseOfLoadError(error), c.cause) << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
    // A null error counts as Other.
    EXPECT_EQ(CauseOfLoadError(nullptr), FailureCause::Other);
}

TEST(ErrorAddress, ABlankPageNobodyAskedForIsARefusal)
{
    // Only the exact "about:blank" counts: with a fragment it is another address. A blank page
    // that was asked for, or any other committed page, gives no error page.
    const struct {
        const char* committed;
        bool blankAskedFor;
        std::optional<std::string> page;
    } cases[] = {
        {"about:blank", false, "navcancl.htm"},       {"about:blank", true, std::nullopt},
        {"http://h/index.html", false, std::nullopt}, {"http://h/index.html", true, std::nullopt},
        {"about:blank#x", false, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorPageForBlankCommit(c.committed, c.blankAskedFor), c.page)
            << c.committed << " " << c.blankAskedFor;
}

TEST(AddressText, DecodesOnlyWhatStaysText)
{
    // Spaces and a whole UTF-8 sequence are decoded; %00, the lone byte %FF and the malformed %zz
    // stay escaped, since decoding them would not leave valid text.
    EXPECT_EQ(DecodeAddress("http://h/a%20b/$LOGIN_OK?x=%E4%B8%AD"), "http://h/a b/$LOGIN_OK?x=中");
    EXPECT_EQ(DecodeAddress("http://h/%00x"), "http://h/%00x");
    EXPECT_EQ(DecodeAddress("http://h/%FF"), "http://h/%FF");
    EXPECT_EQ(DecodeAddress("http://h/%zz"), "http://h/%zz");
    EXPECT_EQ(ValidUtf8("ok 中"), "ok 中");
    // Invalid bytes come back as valid UTF-8; which replacement is used is not checked.
    EXPECT_TRUE(g_utf8_validate(ValidUtf8("bad \xFF\xFE end").c_str(), -1, nullptr));
}

TEST(ExternalBrowser, OnlyHttpAndHttpsLeaveTheClient)
{
    // A scheme other than http or https, an address with no scheme like "-h", a newline inside the
    // address and an empty address are all refused.
    const std::pair<std::string, bool> cases[] = {
        {"http://download.telvara.localhost/a.exe", true},
        {"HTTPS://download.telvara.localhost/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-h", false},
        {"http://x/\nrm", false},
        {"", false},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(IsOpenableOutside(address), expected) << address;
    // A refused address is not opened, and the call reports false.
    EXPECT_FALSE(OpenInDefaultBrowser("file:///etc/passwd"));
}

TEST(HostUiPolicy, EatsOnlyCtrlNPAF)
{
    const auto ctrl = GDK_CONTROL_MASK;
    const auto none = static_cast<GdkModifierType>(0);
    // Ctrl with n, p, a or f in either case is eaten; Ctrl+C, Ctrl+V, a plain n and Ctrl+F5 pass
    // through.
    const std::tuple<guint, GdkModifierType, bool> cases[] = {
        {GDK_KEY_n, ctrl, true},  {GDK_KEY_N, ctrl, true},  {GDK_KEY_p, ctrl, true},
        {GDK_KEY_A, ctrl, true},  {GDK_KEY_f, ctrl, true},  {GDK_KEY_c, ctrl, false},
        {GDK_KEY_v, ctrl, false}, {GDK_KEY_n, none, false}, {GDK_KEY_F5, ctrl, false},
    };
    for (const auto& [key, state, expected] : cases)
        EXPECT_EQ(IsEatenAccelerator(key, state), expected) << key;
}

TEST(WrapTextBoxLines, BreaksAtTheWidthNeverInsideACharacter)
{
    // "||" becomes a CRLF break; "abcdef" at width 4 breaks after four columns; an existing CRLF
    // starts a new line, so "cdef" fits. "a请" takes 1 + 2 = 3 columns, and "稍" would make 5, so it
    // moves to the next line.
    const std::tuple<std::string, int, std::string> cases[] = {
        {"请稍候...", 40, "请稍候..."},
        {"ab||cd", 40, "ab\r\ncd"},
        {"abcdef", 4, "abcd\r\nef"},
        {"ab\r\ncdef", 4, "ab\r\ncdef"},
        // Wide characters take two columns and move whole to the next line.
        {"a请稍候", 4, "a请\r\n稍候"},
        {"", 4, ""},
    };
    for (const auto& [text, width, expected] : cases)
        EXPECT_EQ(WrapTextBoxLines(text, width), expected) << text;
}

// The dispatcher on a sink without a browser: what it logs and passes on.
class DispatcherTest : public ::testing::Test {
protected:
    // context is declared before sink, so it exists when sink is built from it; the constructor
    // body then gives it the two recording callbacks.
    DispatcherTest()
    {
        context.trace = [this](const std::string& line) { trace.push_back(line); };
        context.startupProgress = [this](long progress, long progressMax) {
            progressCalls.emplace_back(progress, progressMax);
        };
    }
    BrowserContext context;
    BrowserEventSink sink{context};
    std::vector<std::string> trace;
    std::vector<std::pair<long, long>> progressCalls;
};

TEST_F(DispatcherTest, ProgressChangeWithoutProgressChangesNothing)
{
    struct Case {
        std::optional<long> progress;
        std::optional<long> progressMax;
        std::vector<std::string> trace;
        bool reachesDisplay;
    };
    // Progress 0, a zero maximum and a negative progress are neither traced nor passed on; 50 and
    // 100 of 100 are both. Missing values trace only kNoArgumentTrace.
    const Case cases[] = {
        {0, 100, {}, false},
        {50, 100, {std::string(kProgressTrace) + "50" + kProgressMaxTrace + "100"}, true},
        {100, 100, {std::string(kProgressTrace) + "100" + kProgressMaxTrace + "100"}, true},
        {5, 0, {}, false},
        {-1, 100, {}, false},
        {std::nullopt, std::nullopt, {kNoArgumentTrace}, false},
    };
    for (const Case& c : cases) {
        // Both records are cleared before each case, so each expectation covers that one call.
        trace.clear();
        progressCalls.clear();
        sink.OnProgressChange(c.progress, c.progressMax);
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(progressCalls.size(), c.reachesDisplay ? 1u : 0u);
    }
}

// A completed service page has loaded all it will: the start-up display is told the end even if
// the engine's last progress report never came. A sub-frame's completion is no such end.
TEST_F(DispatcherTest, ACompletedTopLevelPageTellsTheStartUpDisplayTheEnd)
{
    sink.OnDocumentComplete(DocumentLevel::SubFrame);
    EXPECT_TRUE(progressCalls.empty());
    sink.OnDocumentComplete(DocumentLevel::TopLevel);
    // Exactly one call, with kCompletedProgress as both progress and maximum.
    EXPECT_EQ(progressCalls, (std::vector<std::pair<long, long>>{{kCompletedProgress, kCompletedProgress}}));
}

TEST_F(DispatcherTest, LogsEventsAsTheyCome)
{
    sink.OnLoadStarted();
    sink.OnTitleChange(std::nullopt);
    // A default request and a default failure both proceed; the trace then holds the four lines in
    // event order, the empty request adding only kNoArgumentTrace.
    EXPECT_EQ(sink.OnBeforeNavigate(NavigationRequest{}), NavigationAnswer::Proceed);
    EXPECT_EQ(sink.OnNavigateError(LoadFailure{}), NavigationAnswer::Proceed);
    EXPECT_EQ(trace, (std::vector<std::string>{kLoadStartedTrace, std::string(kTitleChangeTrace) + kNoArgumentTrace,
                                               kNoArgumentTrace, kNavigateErrorTrace}));
}

TEST_F(DispatcherTest, NewWindowWhileNotCompleteIsCancelled)
{
    // The sink has no document yet, so a new window is refused.
    EXPECT_EQ(sink.OnNewWindow("http://x/"), NavigationAnswer::Cancel);
}

TEST_F(DispatcherTest, CommandFromAnUntrustedPageNeverReachesTheHandler)
{
    testing::FakeCommandHandler handler;
    context.commandHandler = &handler;
    context.rules.findCommand = FindPageCommand;
    NavigationRequest request;
    // context.rules has no trusted origins, so no source is trusted; the empty source shows in the
    // trace as "from : ", and the handler records nothing because the refusal comes first.
    request.url = "http://x/$SYS_BTN_CLOSE";
    EXPECT_EQ(sink.OnBeforeNavigate(request), NavigationAnswer::Cancel);
    EXPECT_TRUE(handler.addresses.empty());
    EXPECT_EQ(trace.back(), "refused command from : http://x/$SYS_BTN_CLOSE: the page is not trusted");
}

} // namespace
} // namespace telvara
