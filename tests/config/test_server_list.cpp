// The server list: splitting, trimming, every field order and every way it can be unusable.
#include "config/ServerList.h"

#include "config/HostFile.h"
#include "tests/support/Files.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace telvara {
namespace {

// Empty pieces are kept, so n separators always give n+1 pieces: "a||c|" gives four, and "" gives
// one empty piece.
TEST(SplitAll, KeepsEmptyPieces)
{
    using Pieces = std::vector<std::string_view>;
    EXPECT_EQ(SplitAll("", '|'), Pieces{""});
    EXPECT_EQ(SplitAll("a", '|'), Pieces{"a"});
    EXPECT_EQ(SplitAll("a|b|c", '|'), (Pieces{"a", "b", "c"}));
    EXPECT_EQ(SplitAll("|", '|'), (Pieces{"", ""}));
    EXPECT_EQ(SplitAll("a||c|", '|'), (Pieces{"a", "", "c", ""}));
}

TEST(TrimWhiteSpace, RemovesAsciiWhiteSpaceOnly)
{
    // Only ASCII white space is trimmed; bytes above 0x7F count as text even at the edges.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"   ", ""},
        {" \t\r\n x y \v\f", "x y"},
        {"\xE4\xB8\xAD", "\xE4\xB8\xAD"},
        // GBK trail bytes are never white space.
        {" \xB2\xE2 ", "\xB2\xE2"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TrimWhiteSpace(text), expected) << "\"" << text << "\"";
}

// These are the three fields a usable list needs; the tests join them with "|" in every order.
const std::array<std::string, 3> kFields = {"homeLink=http://h.test/main", "loginLink=http://l.test/login",
                                            "regeditLink=http://r.test/sign-up"};

// A failed ASSERT returns from this helper only, so callers that loop keep going; context names
// the text that failed.
void ExpectTheTestLinks(const ServerListResult& result, const std::string& context)
{
    ASSERT_TRUE(result.Usable()) << context << ": " << DescribeServerListProblem(result.problem);
    EXPECT_EQ(result.links.homeLink, "http://h.test/main") << context;
    EXPECT_EQ(result.links.loginLink, "http://l.test/login") << context;
    EXPECT_EQ(result.links.regeditLink, "http://r.test/sign-up") << context;
}

TEST(ParseServerList, EveryFieldOrderLoadsTheSameLinks)
{
    // Starting from the sorted order, next_permutation visits all six orders of the three fields
    // before it returns false.
    std::array<int, 3> order = {0, 1, 2};
    do {
        const std::string text = kFields[order[0]] + "|" + kFields[order[1]] + "|" + kFields[order[2]];
        ExpectTheTestLinks(ParseServerList(text), text);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ParseServerList, BlanksAroundKeysAndAddressesAreIgnored)
{
    // Spaces, tabs and line ends around keys, around "=" and around addresses are trimmed,
    // including CR LF at the ends of fields.
    const char* const texts[] = {
        "  homeLink  =  http://h.test/main  |loginLink=http://l.test/login|regeditLink=http://r.test/sign-up",
        "\thomeLink\t=\thttp://h.test/main\r\n|\r\n loginLink= http://l.test/login |regeditLink =http://r.test/sign-up\n",
    };
    for (const char* text : texts)
        ExpectTheTestLinks(ParseServerList(text), text);
}

TEST(ParseServerList, UnusableTexts)
{
    struct Case {
        const char* name;
        std::string text;
        ServerListProblem problem;
    };
    const std::string home = kFields[0], login = kFields[1], regedit = kFields[2];
    // WrongFieldCount is set whenever the text does not split into exactly three pieces.
    // LinkMissing covers three pieces that lack a needed link: an address holding a second "=", an
    // unknown or differently cased key, or a key given twice.
    const Case cases[] = {
        {"empty text", "", ServerListProblem::WrongFieldCount},
        {"two fields", home + "|" + login, ServerListProblem::WrongFieldCount},
        {"four fields", home + "|" + login + "|" + regedit + "|x=y", ServerListProblem::WrongFieldCount},
        {"trailing separator", home + "|" + login + "|" + regedit + "|", ServerListProblem::WrongFieldCount},
        {"an address with \"=\"", home + "|loginLink=http://l.test/?a=1|" + regedit, ServerListProblem::LinkMissing},
        {"a field without \"=\"", home + "|" + login + "|regeditLink", ServerListProblem::LinkMissing},
        {"an empty address", home + "|" + login + "|regeditLink=  ", ServerListProblem::LinkMissing},
        {"an unknown key", home + "|" + login + "|signupLink=http://r.test", ServerListProblem::LinkMissing},
        {"keys compared exactly", "HomeLink=http://h.test|" + login + "|" + regedit, ServerListProblem::LinkMissing},
        {"a key given twice", home + "|" + home + "|" + login, ServerListProblem::LinkMissing},
        {"three empty fields", "||", ServerListProblem::LinkMissing},
    };
    for (const auto& c : cases) {
        const ServerListResult result = ParseServerList(c.text);
        EXPECT_FALSE(result.Usable()) << c.name;
        EXPECT_EQ(result.problem, c.problem) << c.name;
        // An unusable result carries no part of the links, even when some fields were well formed.
        EXPECT_TRUE(result.links.homeLink.empty() && result.links.loginLink.empty()) << c.name;
    }
}

TEST(LoadServerList, FromFiles)
{
    testing::TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    const DataPaths paths = DataPaths::ForFolder(folder.Path());

    // With no host file the problem is FileMissing; an empty file is read and fails as
    // WrongFieldCount.
    EXPECT_EQ(LoadServerList(paths).problem, ServerListProblem::FileMissing);

    testing::WriteFile(paths.HostFile(), "");
    EXPECT_EQ(LoadServerList(paths).problem, ServerListProblem::WrongFieldCount);

    // The fields are stored in another order with spaces around the separators; XorWithKey
    // enciphers the text in place before it is written, and LoadServerList deciphers it back.
    std::string enciphered = kFields[2] + " | " + kFields[0] + " | " + kFields[1];
    XorWithKey(enciphered);
    testing::WriteFile(paths.HostFile(), enciphered);
    ExpectTheTestLinks(LoadServerList(paths), "enciphered file");

    // A plain file deciphers to bytes above 0x7F only, so no "|" separates anything.
    testing::WriteFile(paths.HostFile(), kFields[0] + "|" + kFields[1] + "|" + kFields[2]);
    EXPECT_EQ(LoadServerList(paths).problem, ServerListProblem::WrongFieldCount);
}

} // namespace
} // namespace telvara
