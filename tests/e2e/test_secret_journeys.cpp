// Journeys of the secrets pages hand the client: a sign-in and an external-account check leave
// no password, packed credential or their hexadecimal form in anything the client writes; the
// debug log, when one is named, shows them masked; a debug log that cannot be opened changes
// nothing else.
#include "tests/e2e/JourneyFixture.h"

#include <glib.h>
#include <sys/stat.h>
#include <zlib.h>

namespace telvara::testing {
namespace {

// The texts of service/www/hostile/secrets.html.
const std::string kSignInPassword = "Qz7signinSECRET4417";
const std::string kExternalId = "wx_secret";
const std::string kExternalPassword = "Xk9externalSECRET8023";

// The packed credential as the service's pages receive it: the zlib stream of the text, in
// Base64.
std::string Packed(const std::string& text)
{
    uLongf size = compressBound(text.size());
    std::string deflated(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  text.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(deflated.data()), size);
    std::string packed(encoded);
    g_free(encoded);
    return packed;
}

std::string Hex(const std::string& text, const char* cell)
{
    std::string hex;
    char piece[8];
    for (unsigned char c : text) {
        std::snprintf(piece, sizeof piece, cell, c);
        hex += piece;
    }
    return hex;
}

std::string Masked(size_t length)
{
    return "******(" + std::to_string(length) + ")";
}

// A page's report through the exit choice: "hostile:packed:X&password:Y".
struct SecretsReport {
    std::string packed;
    std::string password;
};

class SecretJourney : public Journey {
protected:
    void UseSecretsPage()
    {
        ASSERT_TRUE(m_install.StartService());
        m_base = m_install.HomeLink().substr(0, m_install.HomeLink().rfind('/'));
        ASSERT_TRUE(WriteHostFile(m_install.Folder(), m_base + "/hostile/secrets.html", m_base + "/login.html",
                                  m_base + "/regist.html"));
    }
    std::optional<SecretsReport> WaitReport()
    {
        std::optional<SecretsReport> report;
        WaitFor(
            [&] {
                const auto stored = StoredKey(m_install.Folder(), "tipAgain");
                const std::string prefix = "hostile:packed:";
                const auto separator = stored ? stored->find("&password:") : std::string::npos;
                if (!stored || stored->rfind(prefix, 0) != 0 || separator == std::string::npos)
                    return false;
                report = SecretsReport{PercentDecoded(stored->substr(prefix.size(), separator - prefix.size())),
                                       PercentDecoded(stored->substr(separator + 10))};
                return true;
            },
            kStartTimeout);
        return report;
    }
    // Runs the page's sign-in and check to the end, then stops the client so all it wrote is there.
    void RunSignInAndCheck()
    {
        ASSERT_NO_FATAL_FAILURE(UseSecretsPage());
        ASSERT_NO_FATAL_FAILURE(StartMainClient());
        const auto report = WaitReport();
        ASSERT_TRUE(report.has_value()) << "the page never reported\n" << ReadText(ClientLog("client.log"));
        // The pages got the secrets themselves: the client masks only what it writes.
        EXPECT_EQ(report->password, kSignInPassword);
        EXPECT_EQ(report->packed, Packed(kExternalId + kExternalPassword));
        EXPECT_EQ(StoredSettings(m_install.Folder())["memberPass"], kSignInPassword);
        m_client.Stop();
    }
    // Neither password, nor the packed credential, nor any of them in hexadecimal, nor inside an
    // address the client dumped.
    void ExpectNoSecretIn(const std::string& output, const std::string& where)
    {
        for (const std::string& secret :
             {kSignInPassword, kExternalPassword, Packed(kExternalId + kExternalPassword)}) {
            SCOPED_TRACE(where + ", secret " + secret);
            EXPECT_EQ(output.find(secret), std::string::npos);
            EXPECT_EQ(output.find(Hex(secret, "%02X")), std::string::npos);
            EXPECT_EQ(output.find(Hex(secret, "%02x")), std::string::npos);
            // A dump shows at most 16 bytes a line, so the first eight bytes of a secret as dump cells.
            EXPECT_EQ(output.find(Hex(secret.substr(0, 8), "%02X ")), std::string::npos);
            for (const std::string& address : DumpedAddresses(output))
                EXPECT_EQ(address.find(secret), std::string::npos);
        }
    }

    std::string m_base;
};

TEST_F(SecretJourney, WithoutADebugLogNothingIsTracedAndNoSecretIsWritten)
{
    // Standard output and standard error are a file, as in a desktop session's log.
    m_environment.Unset("TELVARA_DEBUG_LOG");
    ASSERT_NO_FATAL_FAILURE(RunSignInAndCheck());
    const std::string output = ReadText(ClientLog("client.log"));
    ExpectNoSecretIn(output, "client output");
    EXPECT_EQ(output.find("加密串"), std::string::npos) << output;
    EXPECT_EQ(output.find("third-login|"), std::string::npos) << output;
    EXPECT_TRUE(DumpedAddresses(output).empty()) << output;
    EXPECT_FALSE(fs::exists(DebugLog()));
}

TEST_F(SecretJourney, TheDebugLogShowsTheTraceWithEverySecretMasked)
{
    ASSERT_NO_FATAL_FAILURE(RunSignInAndCheck());
    const std::string log = ReadText(DebugLog());
    ExpectNoSecretIn(log, "debug log");
    // Everything of the console went to the debug log; standard output got nothing of it.
    const std::string output = ReadText(ClientLog("client.log"));
    ExpectNoSecretIn(output, "client output");
    EXPECT_EQ(output.find("third-login|"), std::string::npos) << output;
    EXPECT_TRUE(DumpedAddresses(output).empty()) << output;
    // The trace lines keep their shape; the account id came from a password input.
    EXPECT_NE(log.find(m_base + "/api/third-login|" + Masked(kExternalId.size()) + "|" +
                       Masked(kExternalPassword.size()) + "\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("加密串==" + Masked(Packed(kExternalId + kExternalPassword).size()) + "\n"), std::string::npos);
    EXPECT_NE(log.find("明文串==" + Masked((kExternalId + kExternalPassword).size()) + "\n"), std::string::npos);
    // The console is open: the navigated addresses are dumped there, the main page's among them.
    const auto dumped = DumpedAddresses(log);
    EXPECT_TRUE(std::any_of(dumped.begin(), dumped.end(), [&](const std::string& a) {
        return a == m_base + "/hostile/secrets.html";
    })) << log;
    struct stat status {};
    ASSERT_EQ(stat(DebugLog().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(SecretJourney, AnUnopenableDebugLogLeavesTheClientWorkingWithTheConsoleClosed)
{
    const fs::path unopenable = m_install.Root() / "no-such-folder" / "debug.log";
    m_environment.Set("TELVARA_DEBUG_LOG", unopenable.string());
    // The whole sign-in and check run through to the page's report.
    ASSERT_NO_FATAL_FAILURE(RunSignInAndCheck());
    const std::string output = ReadText(ClientLog("client.log"));
    ExpectNoSecretIn(output, "client output");
    size_t said = 0;
    for (size_t at = output.find(unopenable.string()); at != std::string::npos;
         at = output.find(unopenable.string(), at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << output;
    EXPECT_EQ(output.find("加密串"), std::string::npos) << output;
    EXPECT_TRUE(DumpedAddresses(output).empty()) << output;
    EXPECT_FALSE(fs::exists(unopenable.parent_path()));
}

// A debug log that is a symbolic link (here to a file the user can write) is refused in one line:
// nothing is written through the link, and the client signs in and checks as without a console.
TEST_F(SecretJourney, ASymbolicLinkAsTheDebugLogIsRefusedAndTheClientRunsOn)
{
    const fs::path target = m_install.Root() / "elsewhere.txt";
    WriteText(target, "kept\n");
    const fs::path link = m_install.Root() / "debug-link.log";
    fs::create_symlink(target, link);
    m_environment.Set("TELVARA_DEBUG_LOG", link.string());
    ASSERT_NO_FATAL_FAILURE(RunSignInAndCheck());
    const std::string output = ReadText(ClientLog("client.log"));
    ExpectNoSecretIn(output, "client output");
    const std::string said = "the debug log " + link.string() + " cannot be opened (it is a symbolic link)";
    EXPECT_NE(output.find(said), std::string::npos) << output;
    EXPECT_EQ(output.find(said), output.rfind(said)) << output;
    EXPECT_EQ(ReadText(target), "kept\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(DumpedAddresses(output).empty()) << output;
}

} // namespace
} // namespace telvara::testing
