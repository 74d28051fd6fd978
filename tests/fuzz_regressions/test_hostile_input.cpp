// Hostile page input through the display-free paths: huge titles, markup in error messages,
// commands from pages the client does not trust, script text in hand-off records.
#include "browser/logic/ErrorText.h"
#include "browser/logic/LocalPage.h"
#include "browser/logic/NavigationFilter.h"
#include "diag/DebugLog.h"
#include "mainwnd/logic/ExternalHandoff.h"
#include "mainwnd/logic/KnownPage.h"
#include "mainwnd/logic/PageCommandTable.h"
#include "platform/instance/InstanceProtocol.h"
#include "tests/diag/ConsoleCapture.h"
#include "mainwnd/logic/ProductFacts.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace telvara {
namespace {

constexpr size_t kTenMegabytes = 10 * 1024 * 1024;

// Ten megabytes of a title a page may set: mixed case, Chinese text and markup, with the
// interesting word, if any, only at the very end.
std::string HugeTitle(const std::string& ending)
{
    const std::string unit = "AbC 行情<b>&#x27; ";
    std::string title;
    title.reserve(kTenMegabytes + ending.size());
    while (title.size() + unit.size() <= kTenMegabytes)
        title += unit;
    return title + ending;
}

std::string Unescape(const std::string& text)
{
    char* plain = g_uri_unescape_string(text.c_str(), nullptr);
    std::string result = plain != nullptr ? plain : "";
    g_free(plain);
    return result;
}

TEST(HugeTitle, TitleChecksFindWordsAtTheEndOnly)
{
    const struct {
        std::string ending;
        bool errorTitle;
        bool knownPage;
    } cases[] = {
        {"", false, false},          {"Not Found", true, false}, {"not found", false, false},
        {"NewsDetail", false, true}, {"无法", true, false},
    };
    for (const auto& c : cases) {
        const std::string title = HugeTitle(c.ending);
        EXPECT_EQ(IsErrorTitle(title), c.errorTitle) << c.ending;
        EXPECT_EQ(IsKnownPage(title), c.knownPage) << c.ending;
    }
}

TEST(HugeTitle, ErrorTextIsTheLowerCasedTitleOrTheKeysMessage)
{
    const std::string plain = HugeTitle("");
    const std::string message = ErrorTextForUrl(plain);
    ASSERT_EQ(message.size(), plain.size());
    EXPECT_EQ(message.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    EXPECT_TRUE(message.starts_with("abc 行情<b>&#x27; abc"));

    EXPECT_EQ(ErrorTextForUrl(HugeTitle("/DNSERROR.HTM")), ErrorTextForUrl("dnserror.htm"));
}

TEST(HugeTitle, ErrorPageAddressCarriesTheWholeMessageEscaped)
{
    const std::string message = ErrorTextForUrl(HugeTitle("<script>x()</script>"));
    const std::string page = ErrorPageName(ErrorPageSize::Full, message);
    const std::string query = page.substr(page.find("?C=") + 3);
    EXPECT_EQ(query.find_first_of("<>\"' &#"), std::string::npos);
    EXPECT_EQ(Unescape(query), message);
}

TEST(HugeTitle, HexDumpShowsEveryByte)
{
    const std::string title = HugeTitle("end");
    const std::string dump = HexDumpText(title.data(), title.size());
    const size_t lines = (title.size() + 15) / 16;
    size_t breaks = 0;
    for (char c : dump)
        breaks += c == '\n';
    EXPECT_EQ(breaks, lines);
    // The last line holds the final bytes and "__ " for the missing cells.
    const size_t lastLine = dump.rfind('\n', dump.size() - 2) + 1;
    EXPECT_NE(dump.find("__ ", lastLine), std::string::npos);
    EXPECT_NE(dump.find("end", lastLine), std::string::npos);
}

TEST(HugeTitle, DebugLogWarnsInsteadOfWritingTheLine)
{
    // The console of this test program is the log file named before main (ConsoleCapture).
    const size_t before = ConsoleLog::Instance().Content().size();
    DebugLog(HugeTitle("tail-marker"));
    const std::string written = ConsoleLog::Instance().Content().substr(before);
    EXPECT_NE(written.find("缓冲区大于4096"), std::string::npos);
    EXPECT_EQ(written.find("tail-marker"), std::string::npos);
    EXPECT_LT(written.size(), 4096u);
}

TEST(ErrorPageMarkup, MessagesArriveAsTextInTheQuery)
{
    const std::string hostile[] = {
        "<script>alert(document.cookie)</script>",
        "\"><img src=x onerror=alert(1)>",
        "a&C=<b>second</b>#fragment",
        "javascript:alert(1)",
        "50% off\r\n<iframe src=//evil>",
        "行情 '); alert(1); //",
    };
    for (const std::string& title : hostile) {
        for (ErrorPageSize size : {ErrorPageSize::Full, ErrorPageSize::Small}) {
            const std::string message = ErrorTextForUrl(title);
            const std::string page = ErrorPageName(size, message);
            const size_t query = page.find("?C=");
            ASSERT_NE(query, std::string::npos) << page;
            const std::string value = page.substr(query + 3);
            EXPECT_EQ(value.find_first_of("<>\"' &#?\r\n"), std::string::npos) << page;
            EXPECT_EQ(Unescape(value), message) << page;
            // The page address keeps its own query whatever the installation folder is called.
            const std::string address = LocalPageAddress("/opt/my <telvara>#1", page);
            ASSERT_TRUE(address.ends_with(page)) << address;
            const std::string folder = address.substr(0, address.size() - page.size());
            EXPECT_EQ(folder.find_first_of("<> #?"), std::string::npos) << address;
        }
    }
}

TEST(ErrorPageMarkup, ZeroByteIsEscapedInsteadOfEndingTheText)
{
    EXPECT_EQ(ErrorPageName(ErrorPageSize::Small, std::string("a\0<b>", 5)), "404SmallError.html?C=a%00%3Cb%3E");
}

TEST(UntrustedCommands, OnlyTrustedPagesReachTheCommandHandler)
{
    NavigationRules rules;
    rules.trustedOrigins = TrustedOrigins("/opt/telvara/", {"http://127.0.0.1:8080/index.html"});
    rules.findCommand = FindPageCommand;
    rules.downloadHost = kDownloadHost;
    const NavigationVerdict loginOk = verdict::Command{PageCommand::LoginOk, AfterCommand::CancelNavigation};
    const NavigationVerdict close = verdict::Command{PageCommand::SysButtonClose, AfterCommand::CancelNavigation};
    const NavigationVerdict untrusted = verdict::Refused{CommandRefusal::UntrustedPage};
    const NavigationVerdict allow = verdict::Allow{};
    const NavigationVerdict cancel = verdict::Cancel{};
    const struct {
        const char* address;
        const char* source;
        NavigationVerdict verdict;
    } cases[] = {
        {"http://127.0.0.1:8080/$LOGIN_OK", "http://127.0.0.1:8080/login.html", loginOk},
        {"http://127.0.0.1:8080/$LOGIN_OK", "HTTP://127.0.0.1:8080/login.html", loginOk},
        {"$SYS_BTN_CLOSE", "file:///opt/telvara/Z2Urav/html/index.html", close},
        {"$SYS_BTN_CLOSE", "http://evil.example/", untrusted},
        {"$SYS_BTN_CLOSE", "http://127.0.0.1:8081/", untrusted},
        {"$SYS_BTN_CLOSE", "http://127.0.0.1.evil.example:8080/", untrusted},
        {"$SYS_BTN_CLOSE", "http://127.0.0.1:8080@evil.example/", untrusted},
        {"$SYS_BTN_CLOSE", "file:///opt/telvara/../etc/page.html", untrusted},
        {"$SYS_BTN_CLOSE", "file:///opt/telvara/%2e%2e/etc/page.html", untrusted},
        {"$SYS_BTN_CLOSE", "file:///opt/telvara-other/page.html", untrusted},
        {"$SYS_BTN_CLOSE", "", untrusted},
        {"app:login", "http://evil.example/", untrusted},
        {"http://127.0.0.1:8080/news.html", "http://evil.example/", allow},
        {"https://127.0.0.1:8080/$LOGIN_OK", "http://127.0.0.1:8080/login.html", cancel},
        {"https://127.0.0.1/$LOGIN_OK", "https://127.0.0.1/login.html", loginOk},
        {"https://127.0.0.1/$LOGIN_OK", "https://127.0.0.1:8443/login.html", untrusted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FilterNavigation(c.address, c.source, rules), c.verdict) << c.address << " from " << c.source;
}

// Records the script calls a hand-off makes.
class RecordingPages : public PageBridge {
public:
    FormField ReadPageField(PageId, const std::string&) override { return {}; }
    bool CallScript(PageId, const std::string& function, const std::vector<std::string>& arguments) override
    {
        functions.push_back(function);
        calls.push_back(arguments);
        return true;
    }
    std::optional<std::string> MainDocumentTitle() override { return std::nullopt; }
    bool IsTrustedDocument(PageId) override { return true; }

    std::vector<std::string> functions;
    std::vector<std::vector<std::string>> calls;
};

TEST(HandoffInjection, ScriptTextTravelsAsOneArgument)
{
    const std::string hostile[] = {
        "'); alert(1); ('", "\"); fetch('//evil'); //", "</script><script>alert(1)</script>",
        "a\\u0027b\u2028c", std::string(99, '\''),
    };
    for (const std::string& text : hostile) {
        const auto record = BuildHandoffRecord(3, text);
        ASSERT_TRUE(record.has_value()) << text;
        RecordingPages pages;
        EXPECT_EQ(DeliverExternalHandoff(pages, *record), HandoffOutcome::Delivered);
        ASSERT_EQ(pages.calls.size(), 1u);
        EXPECT_EQ(pages.functions[0], "DoThirdLogin");
        EXPECT_EQ(pages.calls[0], std::vector<std::string>{text});
    }
}

TEST(HandoffInjection, OverlongTextIsCutAtTheRecordNotBeyondIt)
{
    // A sender that fills every text byte: the main window reads 99 bytes, the socket refuses it.
    std::array<std::uint8_t, kHandoffRecordSize> record{};
    record.fill('x');
    record[100] = 3;
    record[101] = record[102] = record[103] = 0;
    EXPECT_FALSE(ValidateInstanceMessage(static_cast<std::uint8_t>(InstanceMessageKind::Handoff), record) ==
                 std::nullopt);
    RecordingPages pages;
    EXPECT_EQ(DeliverExternalHandoff(pages, record), HandoffOutcome::Delivered);
    ASSERT_EQ(pages.calls.size(), 1u);
    EXPECT_EQ(pages.calls[0][0], std::string(kExternalHandoffTextLimit, 'x'));
}

} // namespace
} // namespace telvara
