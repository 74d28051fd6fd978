// The demo service's request parsing: JSON and form bodies, request paths, packed credentials.
#include "service/FormText.h"
#include "service/JsonText.h"
#include "service/PackedCredential.h"
#include "service/StaticRoot.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace telvara {
namespace {

namespace fs = std::filesystem;

TEST(FlatJson, ReadsStringsEscapesAndLiterals)
{
    // Escapes are decoded to UTF-8, and a surrogate pair becomes one four-byte sequence. Numbers
    // and true are kept as their source text.
    const auto fields =
        ParseFlatJsonObject(R"( {"a":"x\"y\\z\/","b":"\u4e2d\u6587","c":"\ud83d\ude00","n":12,"t":true} )");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->at("a"), "x\"y\\z/");
    EXPECT_EQ(fields->at("b"), "中文");
    EXPECT_EQ(fields->at("c"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(fields->at("n"), "12");
    EXPECT_EQ(fields->at("t"), "true");
    // An empty object is a valid result with no fields.
    EXPECT_TRUE(ParseFlatJsonObject("{}"));
}

TEST(FlatJson, RefusesEverythingElse)
{
    const char* texts[] = {
        "",
        "[]",
        "{",
        "{\"a\"}",
        "{\"a\":}",
        "{\"a\":\"b\",}",
        "{\"a\":\"b\"} x",
        "{\"a\":[1]}",
        "{\"a\":{\"b\":\"c\"}}",
        "{\"a\":\"\\x\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\udc00\"}",
        "{\"a\":\"\\ud800x\"}",
        "{\"a\":\"line\nbreak\"}",
        "{\"a\":\"open}",
    };
    for (const char* text : texts)
        EXPECT_FALSE(ParseFlatJsonObject(text)) << text;
}

TEST(FlatJson, QuotedTextReadsBackUnchanged)
{
    // The NUL case is built with an explicit length of 8, so the byte after "nul" is kept rather
    // than ending the string.
    const std::string texts[] = {
        "plain",
        "\"); document.title='x'; //",
        "back\\slash",
        "new\nline\ttab\r",
        "</script><b>",
        "中文 \xE2\x80\xA8 sep",
        std::string("nul\0byte", 8),
        "\x01\x1f",
    };
    for (const std::string& text : texts) {
        const std::string quoted = JsonQuote(text);
        // A quoted text must hold no "</" and no raw newline, and it must parse back to exactly
        // the input.
        EXPECT_EQ(quoted.find("</"), std::string::npos) << quoted;
        EXPECT_EQ(quoted.find('\n'), std::string::npos) << quoted;
        const auto fields = ParseFlatJsonObject("{\"k\":" + quoted + "}");
        ASSERT_TRUE(fields) << quoted;
        EXPECT_EQ(fields->at("k"), text);
    }
}

TEST(FormBody, DecodesPiecesAndRefusesBrokenEscapes)
{
    // '+' and %20 both become a space, and a field without '=' gets an empty value. Only the first
    // '=' splits, so x reads "1=2".
    const auto fields = ParseFormBody("user=a+b%20c&password=%E4%B8%AD&flag&x=1=2");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->at("user"), "a b c");
    EXPECT_EQ(fields->at("password"), "中");
    EXPECT_EQ(fields->at("flag"), "");
    EXPECT_EQ(fields->at("x"), "1=2");
    // Truncated or non-hex escapes, an empty name, and a name that is only a broken escape all
    // make the whole body fail.
    for (const char* bad : {"a=%", "a=%4", "a=%zz", "=value", "%=1"})
        EXPECT_FALSE(ParseFormBody(bad)) << bad;
    // PlusSign picks how '+' is read. %2B always decodes to '+'.
    EXPECT_EQ(PercentDecode("a+b", PlusSign::Literal), std::optional<std::string>("a+b"));
    EXPECT_EQ(PercentDecode("a+b%2B", PlusSign::Space), std::optional<std::string>("a b+"));
}

class StaticRootTest : public ::testing::Test {
protected:
    // The tree built here has www holding index.html and css/a.css, a secret file beside www, a
    // file symlink inside www pointing at it, and a folder symlink inside www pointing at the
    // base.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.Valid());
        m_base = m_temp.Root();
        fs::create_directories(m_base / "www" / "css");
        std::ofstream(m_base / "www" / "index.html") << "home";
        std::ofstream(m_base / "www" / "css" / "a.css") << "css";
        std::ofstream(m_base / "secret.txt") << "secret";
        fs::create_symlink(m_base / "secret.txt", m_base / "www" / "leak.txt");
        fs::create_directory_symlink(m_base, m_base / "www" / "up");
    }
    testing::TempFolder m_temp{"telvara-static"};
    fs::path m_base;
};

TEST_F(StaticRootTest, MapsPathsInsideTheRoot)
{
    // The trailing "" adds a slash to the root. "/" maps to index.html, and a doubled slash is
    // read as one. Results are compared with canonical paths.
    StaticRoot root(m_base / "www" / "");
    EXPECT_EQ(root.Resolve("/"), fs::canonical(m_base / "www" / "index.html"));
    EXPECT_EQ(root.Resolve("/css//a.css"), fs::canonical(m_base / "www" / "css" / "a.css"));
    EXPECT_EQ(root.Resolve("/css/"), std::nullopt) << "a folder without index.html";
}

TEST_F(StaticRootTest, RefusesPathsThatLeaveTheRoot)
{
    StaticRoot root(m_base / "www");
    // The NUL case is built with length 16, so the embedded byte reaches Resolve. The symlink
    // cases expect a path whose target lies outside the root to be refused.
    const std::string paths[] = {
        "/../secret.txt",
        "/css/../../secret.txt",
        "/..",
        "/.hidden",
        "/css\\..\\..\\secret.txt",
        std::string("/index.html\0.css", 16),
        "/leak.txt",
        "/up/secret.txt",
        "index.html",
        "",
    };
    for (const std::string& path : paths)
        EXPECT_EQ(root.Resolve(path), std::nullopt) << path;
}

TEST(StaticRootTypes, KnowsThePageTypes)
{
    // The extension is matched without regard to case, and an unknown one gives
    // application/octet-stream.
    EXPECT_EQ(StaticRoot::MimeTypeFor("a/INDEX.HTML"), "text/html; charset=utf-8");
    EXPECT_EQ(StaticRoot::MimeTypeFor("b.jpg"), "image/jpeg");
    EXPECT_EQ(StaticRoot::MimeTypeFor("c.unknown"), "application/octet-stream");
}

TEST(PackedCredential, RefusesTextsThatDoNotInflate)
{
    // "eJxLTEoGAAJNASc=" is the zlib stream of "abc" in Base64.
    EXPECT_EQ(UnpackCredentialText("eJxLTEoGAAJNASc="), std::optional<std::string>("abc"));
    // Text after the complete padded Base64 is ignored. A truncated stream, zeros, a one-character
    // change and empty input are refused.
    EXPECT_EQ(UnpackCredentialText("eJxLTEoGAAJNASc=garbage"), std::optional<std::string>("abc"));
    for (const char* bad : {"", "====", "eJxLTEoG", "AAAAAAAA", "eJxLTEoGAAJNAUc="})
        EXPECT_FALSE(UnpackCredentialText(bad)) << bad;
    // The second argument is a size limit: "abc" inflates to 3 bytes, more than 2, so it is
    // refused.
    EXPECT_FALSE(UnpackCredentialText("eJxLTEoGAAJNASc=", 2)) << "larger than the limit";
}

} // namespace
} // namespace telvara
