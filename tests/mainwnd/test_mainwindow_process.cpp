// The real client program from a temporary installation: a page's exit choice "leave the
// program" ends the process with code 0 after the choice is saved.
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/Polling.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/TempInstallation.h"
#include "tests/support/XWindows.h"
#include "tests/support/PageServer.h"

namespace telvara::testing {
namespace {

// The home page of this test: a known page that asks to leave as soon as it has loaded.
constexpr const char* kLeavingPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Telvara Index</title></head>
<body>
<input type="hidden" name="hidExitWinWantType" value="2">
<input type="hidden" name="hidExitWinTipAgain" value="0">
<script>setTimeout(function () { location.href = '$EXIT_BTN_OK'; }, 500);</script>
</body></html>)";

TEST(MainWindowProcess, ExitChoiceTwoSavesTheChoiceAndEndsWithCodeZero)
{
    if (!TestDisplay().Ready())
        GTEST_SKIP() << "Xvfb is not installed";
    TempInstallation install;
    install.UseSingleProcessUpdater();
    PageServer pages;
    pages.Add("/index.html", kLeavingPage);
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
} // namespace telvara::testing
