// The real client program from a temporary installation: a page's exit choice "leave the
// program" ends the process with code 0 after the choice is saved.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "tests/app/ShellTestSupport.h"

namespace telvara::shelltest {
namespace {

// The home page of this test: a known page that asks to leave as soon as it has loaded.
constexpr const char* kLeavingPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Telvara Index</title></head>
<body>
<input type="hidden" name="hidExitWinWantType" value="2">
<input type="hidden" name="hidExitWinTipAgain" value="0">
<script>setTimeout(function () { location.href = '$EXIT_BTN_OK'; }, 500);</script>
</body></html>)";

class LocalPages {
public:
    LocalPages()
    {
        m_server.Get("/index.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(kLeavingPage, "text/html; charset=utf-8");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LocalPages()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

TEST(MainWindowProcess, ExitChoiceTwoSavesTheChoiceAndEndsWithCodeZero)
{
    if (!TestDisplay().Ready())
        GTEST_SKIP() << "Xvfb is not installed";
    TempInstallation install;
    install.UseSingleProcessUpdater();
    LocalPages pages;
    const std::string command = std::string(TELVARA_BINARY_DIR) + "/telvara-ctl host make --home " +
                                pages.Url("/index.html") + " --login " + pages.Url("/login.html") + " --regedit " +
                                pages.Url("/regist.html") + " --out " + (install.Folder() / "host.dat").string() +
                                " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    Child client({(install.Folder() / "telvara").string()}, install.Root() / "client.log");
    const std::optional<int> code = client.WaitExit(40s);
    ASSERT_TRUE(code.has_value()) << "the client did not end\n" << ReadText(install.Root() / "client.log");
    EXPECT_EQ(*code, 0);
    const std::string settings = ReadText(install.SettingFile());
    EXPECT_NE(settings.find("\nwantType=2"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\ntipAgain=0"), std::string::npos) << settings;
}

} // namespace
} // namespace telvara::shelltest
