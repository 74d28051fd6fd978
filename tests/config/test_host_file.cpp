// host.dat: the XOR cipher, reading, toggling and building the file.
#include "config/HostFile.h"

#include "config/ServerList.h"
#include "tests/support/Files.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace telvara {
namespace {

using testing::Exists;
using testing::ModeOf;
using testing::ReadFile;
using testing::RunAsOrdinaryUser;
using testing::TempFolder;
using testing::WriteFile;

const std::string kPlain = "homeLink=http://127.0.0.1:8080/main.html|loginLink=http://127.0.0.1:8080/login.html"
                           "|regeditLink=http://127.0.0.1:8080/sign-up.html";

std::string Enciphered(std::string text)
{
    XorWithKey(text);
    return text;
}

TEST(XorWithKey, KeyIsTheFixedGbkBytes)
{
    const unsigned char expected[] = {0xB3, 0xCE, 0xCF, 0xAA, 0xD4, 0xBF, 0xB4, 0xAE};
    ASSERT_EQ(HostFileKey().size(), sizeof expected);
    for (size_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(static_cast<unsigned char>(HostFileKey()[i]), expected[i]) << "byte " << i;
}

TEST(XorWithKey, Cases)
{
    struct Case {
        const char* name;
        std::string before;
        std::string key;
        std::string after;
    };
    const Case cases[] = {
        {"empty buffer", "", "k", ""},
        {"empty key leaves the buffer", "abc", "", "abc"},
        {"key repeats", "\x01\x02\x03\x04\x05", "\x01\x02", std::string("\x00\x00\x02\x06\x04", 5)},
        {"stops at a zero byte before changing it", std::string("ab\0cd", 5), "\x01", std::string("`c\0cd", 5)},
        {"a byte equal to its key byte becomes 0", "xyz", "\x11y\x22", std::string("i\0X", 3)},
        {"host key over nine bytes", "homeLink=", "\xB3\xCE\xCF\xAA\xD4\xBF\xB4\xAE",
         "\xDB\xA1\xA2\xCF\x98\xD6\xDA\xC5\x8E"},
    };
    for (const auto& c : cases) {
        std::string buffer = c.before;
        XorWithKey(buffer, c.key);
        EXPECT_EQ(buffer, c.after) << c.name;
    }
}

TEST(XorWithKey, IsItsOwnInverse)
{
    std::string buffer = kPlain;
    XorWithKey(buffer);
    EXPECT_NE(buffer, kPlain);
    XorWithKey(buffer);
    EXPECT_EQ(buffer, kPlain);
}

class HostFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }
    const std::string& Host() const { return m_paths.HostFile(); }

    TempFolder m_folder;
    DataPaths m_paths = DataPaths::ForFolder(m_folder.Path());
};

TEST_F(HostFileTest, ReadCases)
{
    struct Case {
        const char* name;
        std::optional<std::string> file; // nullopt: no file
        std::string text;
        HostFileRead result;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "", HostFileRead::Missing},
        {"empty", "", "", HostFileRead::Read},
        {"enciphered", Enciphered(kPlain), kPlain, HostFileRead::Read},
        {"a zero byte in the file ends the text", Enciphered("homeLink=") + std::string(1, '\0') + "junk",
         "homeLink=", HostFileRead::Read},
        // 0xAA is the key byte at offset 3, so that byte is stored as 0 and the text ends there.
        {"a plain byte equal to its key byte ends the text",
         Enciphered("abc\xAA"
                    "def"),
         "abc", HostFileRead::Read},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(Host());
        if (c.file)
            WriteFile(Host(), *c.file);
        std::string text = "stale";
        EXPECT_EQ(ReadHostFileText(Host(), text), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(ReadHostFile(m_paths), c.text) << c.name;
    }
}

TEST_F(HostFileTest, AFolderInPlaceOfTheFileIsUnreadable)
{
    std::filesystem::create_directory(Host());
    std::string text;
    EXPECT_EQ(ReadHostFileText(Host(), text), HostFileRead::Unreadable);
    EXPECT_EQ(LoadServerList(m_paths).problem, ServerListProblem::FileUnreadable);
}

// A system-wide install leaves host.dat read-only; the server list must still load.
TEST_F(HostFileTest, ReadOnlyFileLoadsForAnOrdinaryUser)
{
    WriteFile(Host(), Enciphered(kPlain));
    ASSERT_EQ(::chmod(Host().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
    const DataPaths paths = m_paths;
    EXPECT_TRUE(RunAsOrdinaryUser([&] {
        ServerListResult result = LoadServerList(paths);
        return result.Usable() && result.links.loginLink == "http://127.0.0.1:8080/login.html";
    }));
}

TEST_F(HostFileTest, ToggleTwiceGivesTheFormerContent)
{
    WriteFile(Host(), kPlain);
    ASSERT_EQ(::chmod(Host().c_str(), 0640), 0);
    ASSERT_TRUE(ToggleHostFileCipher(m_paths));
    EXPECT_EQ(ReadFile(Host()), Enciphered(kPlain));
    EXPECT_EQ(ReadHostFile(m_paths), kPlain);
    EXPECT_EQ(ModeOf(Host()), 0640u);
    ASSERT_TRUE(ToggleHostFileCipher(m_paths));
    EXPECT_EQ(ReadFile(Host()), kPlain);
}

TEST_F(HostFileTest, ToggleDoesNotShortenTheFile)
{
    // The text read ends at the zero byte; the bytes after it stay where they are.
    const std::string tail = std::string(1, '\0') + "old trailing bytes";
    WriteFile(Host(), "plain text" + tail);
    ASSERT_TRUE(ToggleHostFileCipher(m_paths));
    EXPECT_EQ(ReadFile(Host()), Enciphered("plain text") + tail);
}

TEST_F(HostFileTest, ToggleLeavesAMissingFileMissing)
{
    EXPECT_FALSE(ToggleHostFileCipher(m_paths));
    EXPECT_FALSE(Exists(Host()));
}

TEST_F(HostFileTest, ToggleOfAFileTheUserMayNotWriteChangesNothing)
{
    WriteFile(Host(), kPlain);
    ASSERT_EQ(::chmod(Host().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0777), 0);
    const DataPaths paths = m_paths;
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return !ToggleHostFileCipher(paths); }));
    EXPECT_EQ(ReadFile(Host()), kPlain);
}

TEST_F(HostFileTest, MadeFileLoadsBackTheSameLinks)
{
    const HostFileContent made =
        MakeHostFile("http://a.test/index.html?x", "https://b.test/login", "http://c.test/reg");
    ASSERT_TRUE(made.bytes.has_value()) << made.problem;
    WriteFile(Host(), *made.bytes);
    const ServerListResult result = LoadServerList(m_paths);
    ASSERT_TRUE(result.Usable());
    EXPECT_EQ(result.links.homeLink, "http://a.test/index.html?x");
    EXPECT_EQ(result.links.loginLink, "https://b.test/login");
    EXPECT_EQ(result.links.regeditLink, "http://c.test/reg");
}

TEST(MakeHostFile, RefusesAddressesThatWouldNotLoadBack)
{
    struct Case {
        const char* name;
        std::string home;
        std::string login;
        std::string regedit;
    };
    const Case cases[] = {
        {"empty home", "", "http://b", "http://c"},
        {"empty sign-up", "http://a", "http://b", ""},
        {"separator", "http://a|b", "http://b", "http://c"},
        {"equals sign in a query", "http://a", "http://b/?x=1", "http://c"},
        {"line break", "http://a", "http://b\n", "http://c"},
        {"zero byte", "http://a", std::string("http://b\0", 9), "http://c"},
        {"leading blank", " http://a", "http://b", "http://c"},
        {"trailing tab", "http://a", "http://b", "http://c\t"},
        // The address starts at offset 9, where the key byte is 0xCE: it would encipher to 0.
        {"byte equal to its key byte",
         "\xCE"
         "address",
         "http://b", "http://c"},
    };
    for (const auto& c : cases) {
        const HostFileContent made = MakeHostFile(c.home, c.login, c.regedit);
        EXPECT_FALSE(made.bytes.has_value()) << c.name;
        EXPECT_FALSE(made.problem.empty()) << c.name;
    }
}

} // namespace
} // namespace telvara
