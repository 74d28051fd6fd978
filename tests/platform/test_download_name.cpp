// Tests of download names: what a server suggests stays inside the folder, and no file is replaced.
#include "platform/files/DownloadName.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Each pair is a suggested name and its result: directory parts with either slash are dropped,
// leading dots are stripped so no hidden file results, each control character becomes an
// underscore, outer spaces are trimmed, and a name left empty or only dots becomes "download".
TEST(DownloadName, SuggestedNamesCannotLeaveTheFolderOrHide)
{
    const std::pair<std::string, std::string> cases[] = {
        {"report.csv", "report.csv"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\evil.exe", "evil.exe"},
        {"dir/", "download"},
        {"..", "download"},
        {".", "download"},
        {"", "download"},
        {"   ", "download"},
        {"a\nb\tc\x7f.txt", "a_b_c_.txt"},
        {"  报告 2024.xlsx  ", "报告 2024.xlsx"},
        {"...hidden", "hidden"},
    };
    for (const auto& [suggested, expected] : cases)
        EXPECT_EQ(SafeDownloadName(suggested), expected) << suggested;
}

// 150 copies of a three-byte UTF-8 character make 450 bytes before ".pdf", so the name has to be
// cut to fit kMaxDownloadNameBytes.
TEST(DownloadName, LongNamesAreCutKeepingTheExtensionAndWholeCharacters)
{
    std::string longName;
    for (int i = 0; i < 150; ++i)
        longName += "中";
    const std::string safe = SafeDownloadName(longName + ".pdf");
    EXPECT_LE(safe.size(), kMaxDownloadNameBytes);
    // The last four bytes must still be the extension, so the cut is taken from the stem, not the
    // end.
    EXPECT_EQ(safe.substr(safe.size() - 4), ".pdf");
    EXPECT_EQ(safe.substr(0, 3), "中");
    // Only whole three-byte characters stand before the extension.
    EXPECT_EQ((safe.size() - 4) % 3, 0u);
}

// Number 0 leaves the name unchanged; otherwise the number goes before the last extension, except
// that ".tar.gz" after a stem stays whole, a bare "tar.gz" splits at its last dot, and a name
// without a dot gets the number at its end.
TEST(DownloadName, NumbersGoBeforeTheExtension)
{
    const struct {
        const char* name;
        unsigned number;
        const char* expected;
    } cases[] = {
        {"report.csv", 0, "report.csv"},       {"report.csv", 1, "report (1).csv"},
        {"report.csv", 12, "report (12).csv"}, {"archive.tar.gz", 1, "archive (1).tar.gz"},
        {"README", 2, "README (2)"},           {"v1.2.notes.txt", 1, "v1.2.notes (1).txt"},
        {"tar.gz", 1, "tar (1).gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberedName(c.name, c.number), c.expected) << c.name << " " << c.number;
}

// Both "report.csv" and "report (1).csv" exist, so the first free name is number 2; the reserved
// file is created empty, and that file is what makes the next reservation move on to 3.
TEST(DownloadName, ReservingNeverTouchesAnExistingFile)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    WriteFile(folder.File("report.csv"), "mine, keep me\n");
    WriteFile(folder.File("report (1).csv"), "also mine\n");

    const auto first = ReserveDownloadFile(folder.Path(), "report.csv");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, folder.File("report (2).csv"));
    EXPECT_TRUE(std::filesystem::is_regular_file(*first));
    EXPECT_EQ(std::filesystem::file_size(*first), 0u);
    EXPECT_EQ(ReadFile(folder.File("report.csv")), "mine, keep me\n");
    EXPECT_EQ(ReadFile(folder.File("report (1).csv")), "also mine\n");

    // The reserved name is taken from now on, so the next download gets the next number.
    const auto second = ReserveDownloadFile(folder.Path(), "report.csv");
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(*second, folder.File("report (3).csv"));

    // A free name is used as it is (the folder given without its trailing slash).
    std::string bare = folder.Path();
    // Path() ends in a slash; popping it checks that the returned path is the same full path
    // without it.
    bare.pop_back();
    EXPECT_EQ(ReserveDownloadFile(bare, "new.txt"), folder.File("new.txt"));
}

// A link to a real file, a link to a missing target and a folder each count as taken, so a number
// is added instead of writing through the link or into the folder.
TEST(DownloadName, ASymbolicLinkOrFolderOfThatNameIsNeverFollowed)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    WriteFile(folder.File("target.txt"), "outside\n");
    std::filesystem::create_symlink(folder.File("target.txt"), folder.File("link.txt"));
    std::filesystem::create_symlink(folder.File("nowhere.txt"), folder.File("dangling.txt"));
    std::filesystem::create_directory(folder.File("data"));

    EXPECT_EQ(ReserveDownloadFile(folder.Path(), "link.txt"), folder.File("link (1).txt"));
    EXPECT_EQ(ReserveDownloadFile(folder.Path(), "dangling.txt"), folder.File("dangling (1).txt"));
    // Reserving "dangling.txt" must not create the link's target.
    EXPECT_FALSE(Exists(folder.File("nowhere.txt")));
    EXPECT_EQ(ReserveDownloadFile(folder.Path(), "data"), folder.File("data (1)"));
    EXPECT_EQ(ReadFile(folder.File("target.txt")), "outside\n");
}

TEST(DownloadName, AFolderThatTakesNoFileReservesNothing)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Valid());
    // A folder that does not exist gives nullopt.
    EXPECT_EQ(ReserveDownloadFile(folder.File("missing"), "a.txt"), std::nullopt);
    // A folder the user may read but not write (tried as an ordinary user, as root may write).
    chmod(folder.Path().c_str(), 0755);
    // The lambda returns true when nothing was reserved, and RunAsOrdinaryUser hands that result
    // back to the test.
    EXPECT_TRUE(testing::RunAsOrdinaryUser([&] { return !ReserveDownloadFile(folder.Path(), "a.txt"); }));
    // The refused attempt leaves no file behind.
    EXPECT_FALSE(Exists(folder.File("a.txt")));
}

} // namespace
} // namespace telvara
