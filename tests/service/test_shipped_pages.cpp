// The shipped pages and demo files: every function, field and command word the client relies on exists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace telvara {
namespace {

namespace fs = std::filesystem;

// Each path is built from TELVARA_SOURCE_DIR, so every test here reads the files in the source
// tree: the service pages under service/www, the demo data under demo, and the local pages under
// demo's Z2Urav/html folder.
const fs::path kWww = fs::path(TELVARA_SOURCE_DIR) / "service" / "www";
const fs::path kDemo = fs::path(TELVARA_SOURCE_DIR) / "demo";
const fs::path kLocal = kDemo / "Z2Urav" / "html";

// Returns the whole file as bytes. A file that cannot be opened gives an empty string, because
// streaming a buffer that yields no characters inserts nothing; that is why tests check for empty
// text before searching it.
std::string ReadAll(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Takes the text of the first title element, which may not contain '<'. A page without one gives
// the marker "<no title>", which holds none of the error words but fails any non-empty keyword.
std::string TitleOf(const std::string& html)
{
    std::smatch match;
    static const std::regex title("<title>([^<]*)</title>");
    return std::regex_search(html, match, title) ? match[1].str() : std::string("<no title>");
}

// The name goes into the pattern unescaped, so it must be a plain identifier. Requiring optional
// space and then an opening parenthesis after the name keeps prefixes apart: "VerifyEncrypt" does
// not match "function VerifyEncrypt_MF(". Only the form function Name( counts.
bool DefinesFunction(const std::string& html, const std::string& name)
{
    return std::regex_search(html, std::regex("function\\s+" + name + "\\s*\\("));
}

// Matches a double-quoted name="..." inside one input tag. The closing quote makes the name match
// exact, and the whitespace required before name keeps an attribute such as data-name from
// counting.
bool HasInputNamed(const std::string& html, const std::string& name)
{
    return std::regex_search(html, std::regex("<input[^>]*\\sname=\"" + name + "\""));
}

// One row per check. The hidden-field test reuses this type, so there function holds a field's
// name rather than a script function.
struct PageFunction {
    const char* function;
    fs::path page;
};

TEST(ShippedPages, DefineEveryScriptFunctionTheClientCalls)
{
    const PageFunction table[] = {
        {"LoadVXIndex", kWww / "index.html"},      {"SetMainLoginInfo", kWww / "index.html"},
        {"SetSysAutoRunV", kWww / "index.html"},   {"CloseOpenSysWindow", kWww / "index.html"},
        {"ChangePageSize", kWww / "index.html"},   {"setLoginInfo", kWww / "index.html"},
        {"VerifyEncrypt", kWww / "frame.html"},    {"VerifyEncrypt_MF", kWww / "frame.html"},
        {"DoThirdLogin", kWww / "frame.html"},     {"DoThirdLogin_MF", kWww / "frame.html"},
        {"SetUserInfor", kWww / "login.html"},     {"SetLoginHW", kWww / "login.html"},
        {"VerifyEncrypt", kWww / "login.html"},    {"DoThirdLogin", kWww / "login.html"},
        {"SetRegistHW", kWww / "regist.html"},     {"SetProcessBar", kLocal / "StartApp.html"},
        {"ChangePageSize", kLocal / "index.html"}, {"setLoginInfo", kLocal / "index.html"},
        {"LoadVXIndex", kLocal / "index.html"},    {"SetMainLoginInfo", kLocal / "index.html"},
    };
    for (const PageFunction& row : table) {
        const std::string html = ReadAll(row.page);
        // Stops the test at the first page that cannot be read, so a missing file is reported as
        // itself rather than as every function missing.
        ASSERT_FALSE(html.empty()) << row.page;
        EXPECT_TRUE(DefinesFunction(html, row.function)) << row.function << " in " << row.page;
    }
}

TEST(ShippedPages, CarryEveryHiddenFieldTheClientReads)
{
    const PageFunction table[] = {
        {"hidLoginFlag", kWww / "login.html"},        {"hidUserName", kWww / "login.html"},
        {"hidUserPass", kWww / "login.html"},         {"hidRember", kWww / "login.html"},
        {"hidAutoLogin", kWww / "login.html"},        {"hidThirdUID", kWww / "login.html"},
        {"hidAccountLoginType", kWww / "login.html"}, {"hidThirdURL", kWww / "login.html"},
        {"hidThirdUPass", kWww / "login.html"},       {"hidLoginFlag", kWww / "index.html"},
        {"hidUserName", kWww / "index.html"},         {"hidUserPass", kWww / "index.html"},
        {"hidRember", kWww / "index.html"},           {"hidAutoLogin", kWww / "index.html"},
        {"hidThirdUID", kWww / "index.html"},         {"hidAccountLoginType", kWww / "index.html"},
        {"hidExitWinWantType", kWww / "index.html"},  {"hidExitWinTipAgain", kWww / "index.html"},
        {"hidThirdURL", kWww / "index.html"},         {"hidThirdUPass", kWww / "index.html"},
        {"hidThirdURL", kWww / "frame.html"},         {"hidThirdUID", kWww / "frame.html"},
        {"hidThirdUPass", kWww / "frame.html"},
    };
    // There is no empty-page check here, so an unreadable page shows up as one failure for each
    // field it should hold.
    for (const PageFunction& row : table)
        EXPECT_TRUE(HasInputNamed(ReadAll(row.page), row.function)) << row.function << " in " << row.page;
}

TEST(ShippedPages, MainPageReachesEveryCommandWord)
{
    const std::string html = ReadAll(kWww / "index.html");
    const char* words[] = {
        "$LOGIN_OK",
        "$LOGIN_OK_MF",
        "$SMALL_ERROR_CLOSE",
        "$LOGIN_CLOSE",
        "$SYS_BTN_MIN",
        "$SYS_BTN_ZOOM",
        "$SYS_BTN_HELP",
        "$SYS_BTN_CLOSE_LOCAL",
        "$SYS_BTN_CLOSE",
        "$EXIT_BTN_OK",
        "$SYS_BTN_VERSION",
        "$SYS_BTN_UPDATE",
        "$SYS_BTN_USERFEEDBACK",
        "$SYS_BTN_RESTART",
        "$THIRD_BTN_LOGINCHECK",
        "$THIRD_BTN_LOGINCHECK_MF",
    };
    for (const char* word : words) {
        // Either a link to the word or a script navigation to it.
        const std::string asLink = std::string("href=\"") + word + "\"";
        const std::string asScript = std::string("telvaraCommand('") + word + "')";
        // Both forms end in a quote, so text for "$LOGIN_OK_MF" does not satisfy "$LOGIN_OK"; each
        // word needs its own link or call.
        EXPECT_TRUE(html.find(asLink) != std::string::npos || html.find(asScript) != std::string::npos) << word;
    }
    // This word must appear in the frame page, in the script form only; a link to it does not
    // count.
    EXPECT_NE(ReadAll(kWww / "frame.html").find("telvaraCommand('$THIRD_BTN_LOGINCHECK_MAINFRAME')"),
              std::string::npos);
    // The iframe and the src are two separate searches, so they need not sit on the same element.
    EXPECT_NE(html.find("<iframe name=\"divIframe\""), std::string::npos);
    EXPECT_NE(html.find("src=\"/frame.html\""), std::string::npos);
}

TEST(ShippedPages, TitlesCarryTheirKeywordAndNoErrorWord)
{
    struct Row {
        fs::path page;
        const char* keyword;
    };
    // An empty keyword is found in any title, so those rows check only the error words.
    const Row rows[] = {
        {kWww / "index.html", "Index"},      {kWww / "frame.html", ""},        {kWww / "login.html", "login"},
        {kWww / "regist.html", "注册"},      {kWww / "tips.html", "VXMsgTip"}, {kWww / "download.html", ""},
        {kLocal / "index.html", "Index"},    {kLocal / "StartApp.html", ""},   {kLocal / "404Error.html", ""},
        {kLocal / "404SmallError.html", ""},
    };
    // A title holding one of these makes the client show its error page, which would loop on the error pages.
    const char* errorWords[] = {"错误", "找不到", "无法", "Not Found"};
    for (const Row& row : rows) {
        const std::string title = TitleOf(ReadAll(row.page));
        EXPECT_NE(title.find(row.keyword), std::string::npos) << row.page << ": " << title;
        // Every page is checked against every error word, including the pages whose names say they
        // are error pages.
        for (const char* word : errorWords)
            EXPECT_EQ(title.find(word), std::string::npos) << row.page << ": " << title;
    }
}

TEST(ShippedPages, UseNoAddressTheClientWouldCancelAndNoMarkupInjection)
{
    // The script and style files are scanned along with the pages, because they can hold addresses
    // and markup writes too.
    const fs::path pages[] = {
        kWww / "index.html",   kWww / "frame.html",      kWww / "login.html",        kWww / "regist.html",
        kWww / "tips.html",    kWww / "download.html",   kWww / "js" / "telvara.js", kWww / "css" / "telvara.css",
        kLocal / "index.html", kLocal / "StartApp.html", kLocal / "404Error.html",   kLocal / "404SmallError.html",
    };
    for (const fs::path& page : pages) {
        const std::string text = ReadAll(page);
        ASSERT_FALSE(text.empty()) << page;
        // The client cancels "https://" addresses off the service's hosts and addresses holding
        // "/me"; the pages name their own host by relative addresses, so they work over http and
        // https alike.
        EXPECT_EQ(text.find("https://"), std::string::npos) << page;
        // This is a plain substring test: any text holding "/me", such as a path starting "/menu",
        // fails it.
        EXPECT_EQ(text.find("/me"), std::string::npos) << page;
        // Text from the client or the service is placed with textContent only.
        EXPECT_EQ(text.find("innerHTML"), std::string::npos) << page;
        // document.write is barred for the same reason as innerHTML: both parse text as markup.
        EXPECT_EQ(text.find("document.write"), std::string::npos) << page;
    }
}

TEST(DemoFolder, HoldsTheDataFilesWithTheirKeys)
{
    struct Row {
        fs::path file;
        const char* text;
    };
    // Each key is a plain substring search over the whole file, so this does not check that a key
    // sits under its section heading.
    const Row rows[] = {
        {kDemo / "update.dat", "[update]"},
        {kDemo / "update.dat", "version=1.2.0"},
        {kDemo / "stid.ini", "[ID]"},
        {kDemo / "stid.ini", "sid="},
        {kDemo / "stid.ini", "tid="},
        {kDemo / "setting.ini", "[Setting]"},
        {kDemo / "setting.ini", "tipsWidth=252"},
        {kDemo / "setting.ini", "defaultSkin=blue"},
        {kDemo / "setting.ini", "autoLogin=0"},
    };
    for (const Row& row : rows)
        EXPECT_NE(ReadAll(row.file).find(row.text), std::string::npos) << row.file << ": " << row.text;
}

TEST(DemoFolder, UpdaterIsAnExecutableShellScript)
{
    const fs::path updater = kDemo / "update" / "telvaupdate";
    struct stat info {};
    // A result of 0 means the path was found. The test stops otherwise, so the mode and text are
    // never read from a missing file.
    ASSERT_EQ(stat(updater.c_str(), &info), 0);
    // Only the owner's execute bit is tested.
    EXPECT_TRUE(info.st_mode & S_IXUSR);
    // rfind starting at position 0 can only match at 0, so this is a starts-with test: the file
    // must begin with exactly this line, newline included.
    EXPECT_EQ(ReadAll(updater).rfind("#!/bin/sh\n", 0), 0u);
}

TEST(DemoFolder, StartUpBackgroundIsA596By293Jpeg)
{
    const std::string jpeg = ReadAll(kLocal / "skin" / "default" / "images" / "startapp_bj.jpg");
    ASSERT_GT(jpeg.size(), 4u);
    // A JPEG file starts with the start-of-image marker FF D8.
    ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    // Walk the segments to the frame header, which holds the height and width.
    size_t at = 2;
    // Each segment starts with FF followed by a marker byte. The walk ends on a byte that is not
    // FF, or when fewer than ten bytes remain from at, since a frame header is read up to at + 8.
    while (at + 9 < jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF) {
        const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
        // The big-endian length counts its own two bytes and the segment data but not the two
        // marker bytes, hence the step of 2 + length below.
        const size_t length =
            (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
        // Markers C0 to C2 are the baseline, extended and progressive frame headers. After the
        // length comes one precision byte, then the height and width, two bytes each.
        if (marker >= 0xC0 && marker <= 0xC2) {
            // Example: bytes 01 25 at at + 5 and at + 6 give 0x125 = 293.
            const int height =
                (static_cast<unsigned char>(jpeg[at + 5]) << 8) | static_cast<unsigned char>(jpeg[at + 6]);
            const int width =
                (static_cast<unsigned char>(jpeg[at + 7]) << 8) | static_cast<unsigned char>(jpeg[at + 8]);
            EXPECT_EQ(width, 596);
            EXPECT_EQ(height, 293);
            return;
        }
        // Example: an APP0 segment FF E0 00 10 moves at forward by 2 + 16 = 18.
        at += 2 + length;
    }
    FAIL() << "no frame header found";
}

} // namespace
} // namespace telvara
