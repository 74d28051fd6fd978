// Tests of secrets in trace texts: the masked form, composed lines, addresses and dumps.
#include "diag/TraceText.h"

#include <gtest/gtest.h>

#include <string>

#include "diag/DebugLog.h"
#include "tests/diag/ConsoleCapture.h"

namespace telvara {
namespace {

TEST(MaskedText, KeepsTheLengthInBytes)
{
    struct Case {
        std::string secret;
        std::string shown;
    };
    for (const Case& c :
         {Case{"", "******(0)"}, Case{"p", "******(1)"}, Case{"password", "******(8)"}, Case{"秘密pw", "******(8)"},
          Case{std::string(4096, 'x'), "******(4096)"}, Case{std::string("a\0b", 3), "******(3)"}}) {
        EXPECT_EQ(Secret(c.secret).Masked(), c.shown) << c.secret.size();
        EXPECT_EQ(Secret(c.secret).Reveal(), c.secret);
    }
}

TEST(TraceText, ShowsPlainPiecesAndMasksEverySecret)
{
    struct Case {
        const char* name;
        TraceText text;
        std::string shown;
    };
    const std::string url = "https://acct.example/cb";
    const Case cases[] = {
        {"empty", TraceText(), ""},
        {"plain only", TraceText(url) + "|" + "wx_1", "https://acct.example/cb|wx_1"},
        {"secret only", Secret("hunter22"), "******(8)"},
        {"the external-account line", url + "|" + std::string("wx_1") + "|" + Secret("秘密pw"),
         "https://acct.example/cb|wx_1|******(8)"},
        {"a prefix and a packed credential", "加密串==" + Secret("eJwrzy8tUShILEpVSM7PS0ktAgAqWwX8"),
         "加密串==******(32)"},
        {"two secrets side by side", Secret("ab") + Secret("cde"), "******(2)******(3)"},
        {"an empty secret keeps its place", TraceText("a|") + Secret("") + "|b", "a|******(0)|b"},
        {"a secret that looks like a mask", TraceText("x=") + Secret("******(3)"), "x=******(9)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text.Shown(), c.shown) << c.name;
}

TEST(TraceText, AppendingKeepsEarlierSecretsMasked)
{
    TraceText line = Secret("first-secret");
    line += TraceText(" then ") + Secret("second");
    line += "!";
    EXPECT_EQ(line.Shown(), "******(12) then ******(6)!");
}

TEST(AddressTraceText, MasksOnlyThePasswordOfTheUserInformation)
{
    struct Case {
        std::string address;
        std::string shown;
    };
    for (const Case& c : {
             Case{"http://127.0.0.1:8080/index.html", "http://127.0.0.1:8080/index.html"},
             Case{"https://user:hunter22@svc.example/login.html", "https://user:******(8)@svc.example/login.html"},
             Case{"https://user:p%40ss:w@svc.example:8443", "https://user:******(8)@svc.example:8443"},
             Case{"https://user@svc.example/a:b@c", "https://user@svc.example/a:b@c"},
             Case{"https://user:@svc.example/", "https://user:******(0)@svc.example/"},
             Case{"http://svc.example/?u=a:b@c", "http://svc.example/?u=a:b@c"},
             Case{"http://svc.example:80#x:y@z", "http://svc.example:80#x:y@z"},
             Case{"$LOGIN_OK", "$LOGIN_OK"},
             Case{"javascript:alert('a:b@c')", "javascript:alert('a:b@c')"},
             Case{"", ""},
         }) {
        EXPECT_EQ(AddressTraceText(c.address).Shown(), c.shown) << c.address;
    }
}

TEST(HexDump, DumpsATraceTextWithItsSecretsMaskedToTheConsole)
{
    ConsoleLog& console = ConsoleLog::Instance();
    size_t before = console.Content().size();
    HexDump(AddressTraceText("https://u:hunter22@h/"));
    const std::string shown = "https://u:******(8)@h/";
    // The dump of the shown text, line for line; only the address columns differ.
    const auto withoutAddresses = [](std::string dump) {
        for (size_t line = 0; line + 8 <= dump.size();) {
            dump.replace(line, 8, "--------");
            const size_t end = dump.find('\n', line);
            if (end == std::string::npos)
                break;
            line = end + 1;
        }
        return dump;
    };
    const std::string dumped = console.Content().substr(before);
    EXPECT_EQ(withoutAddresses(dumped), withoutAddresses(HexDumpText(shown.data(), shown.size())));
    EXPECT_EQ(dumped.find("hunter22"), std::string::npos);
    EXPECT_EQ(dumped.find("68 75 6E 74"), std::string::npos) << "the secret's bytes are dumped";
}

TEST(ConsoleLine, WritesTheShownLineAndALineEnd)
{
    ConsoleLog& console = ConsoleLog::Instance();
    size_t before = console.Content().size();
    ConsoleLine(TraceText("url|id|") + Secret("pw-secret"));
    ConsoleLine("plain");
    EXPECT_EQ(console.Content().substr(before), "url|id|******(9)\nplain\n");
}

} // namespace
} // namespace telvara
