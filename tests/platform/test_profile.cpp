// The profile functions on real files: defaults, atomic writes, modes, links and permissions.
#include "platform/files/Profile.h"

#include "tests/support/Files.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace telvara::profile {
namespace {

using telvara::testing::Exists;
using telvara::testing::ModeOf;
using telvara::testing::ReadFile;
using telvara::testing::RunAsOrdinaryUser;
using telvara::testing::TempFolder;
using telvara::testing::WriteFile;

// Each test gets a fresh temporary folder; Ini names test.ini inside it, which exists only once a
// test writes it.
class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }
    std::string Ini() const { return m_folder.File("test.ini"); }
    // Returns the folder's entry names sorted, so a write can be shown to leave no temporary file
    // next to the target.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder m_folder;
};

TEST_F(ProfileTest, MissingFileGivesDefaults)
{
    EXPECT_EQ(GetInt(Ini(), "S", "k", 41), 41);
    EXPECT_EQ(GetString(Ini(), "S", "k", "fallback"), "fallback");
    // Reading a missing file must not create it.
    EXPECT_FALSE(Exists(Ini()));
}

TEST_F(ProfileTest, ReadsAFileWithOddCaseAndCrlf)
{
    // Section and key names here differ in case from the lookups, spaces around '=' must be
    // trimmed, CR stripped, a trailing backslash kept literally, and an empty value told apart
    // from a missing key.
    WriteFile(Ini(), "[SETTING]\r\nWinWidth = 1024\r\ndefaultskin=green\\\r\nempty=\r\n");
    EXPECT_EQ(GetInt(Ini(), "Setting", "winWidth", 800), 1024);
    EXPECT_EQ(GetString(Ini(), "setting", "defaultSkin", "blue"), "green\\");
    EXPECT_EQ(GetString(Ini(), "Setting", "empty", "blue"), "");
    EXPECT_EQ(GetString(Ini(), "Setting", "absent", "blue"), "blue");
}

TEST_F(ProfileTest, WriteCreatesTheFileAndLeavesNoTemporaryBehind)
{
    ASSERT_TRUE(WriteString(Ini(), "S", "k", "v"));
    EXPECT_EQ(ReadFile(Ini()), "[S]\nk=v\n");
    ASSERT_TRUE(WriteString(Ini(), "S", "k2", "v2"));
    EXPECT_EQ(ReadFile(Ini()), "[S]\nk=v\nk2=v2\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"test.ini"});
}

// A write changes only the matching key in its own section: the old value and its trailing blanks
// are replaced while the spacing around '=' stays, a new key goes after the section's last entry
// and before the blank line, line endings follow the file's CRLF, and the missing final newline
// stays missing.
TEST_F(ProfileTest, WriteKeepsEveryOtherByte)
{
    const std::string before = "; settings of the client\r\n"
                               "# another comment style\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "winWidth=1\r\n"
                               "[Setting]\r\n"
                               "winWidth = 800   \r\n"
                               "  ; indented comment\r\n"
                               "unknown line without equals\r\n"
                               "memberUser=AMJKFT\r\n"
                               "\r\n"
                               "[Tail]\r\n"
                               "x=y";
    WriteFile(Ini(), before);
    ASSERT_TRUE(WriteString(Ini(), "setting", "WINWIDTH", "1280"));
    ASSERT_TRUE(WriteString(Ini(), "Setting", "autoLogin", "1"));
    EXPECT_EQ(ReadFile(Ini()), "; settings of the client\r\n"
                               "# another comment style\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "winWidth=1\r\n"
                               "[Setting]\r\n"
                               "winWidth = 1280\r\n"
                               "  ; indented comment\r\n"
                               "unknown line without equals\r\n"
                               "memberUser=AMJKFT\r\n"
                               "autoLogin=1\r\n"
                               "\r\n"
                               "[Tail]\r\n"
                               "x=y");
}

// A value holding a newline would add a second line to the file, so the write is refused and the
// file keeps every byte.
TEST_F(ProfileTest, RefusedValueLeavesTheFileUntouched)
{
    WriteFile(Ini(), "[S]\nk=old\n");
    EXPECT_FALSE(WriteString(Ini(), "S", "k", "new\nautoLogin=1"));
    EXPECT_EQ(ReadFile(Ini()), "[S]\nk=old\n");
}

TEST_F(ProfileTest, FileModes)
{
    struct ModeCase {
        const char* name;
        int existingMode; // -1: no file yet
        FileAccess access;
        unsigned expected;
    };
    // umask can only be read by setting it, so the old mask is restored at once and used to
    // predict a new shared file's mode, e.g. mask 022 gives 0644.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // Shared keeps an existing file's mode and masks a new one, while OwnerOnly gives 0600
    // whatever the mask or the earlier mode.
    const ModeCase cases[] = {
        {"new shared file", -1, FileAccess::Shared, 0644u & ~mask},
        {"new owner-only file", -1, FileAccess::OwnerOnly, 0600},
        {"shared keeps an existing mode", 0640, FileAccess::Shared, 0640},
        {"owner-only tightens an existing file", 0644, FileAccess::OwnerOnly, 0600},
    };
    for (const auto& c : cases) {
        // Each round starts without a file so earlier cases leave no mode behind.
        std::filesystem::remove(Ini());
        if (c.existingMode >= 0) {
            WriteFile(Ini(), "[S]\nk=1\n");
            ASSERT_EQ(::chmod(Ini().c_str(), static_cast<mode_t>(c.existingMode)), 0);
        }
        ASSERT_TRUE(WriteString(Ini(), "S", "k", "2", c.access)) << c.name;
        EXPECT_EQ(ModeOf(Ini()), c.expected) << c.name;
    }
}

TEST_F(ProfileTest, WritesThroughASymbolicLink)
{
    const std::string target = m_folder.File("real.ini");
    WriteFile(target, "[S]\nk=1\n");
    std::filesystem::create_symlink(target, Ini());
    // The link must survive and its target receive the new value, so the replacement happens at
    // the resolved path.
    ASSERT_TRUE(WriteString(Ini(), "S", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(Ini()));
    EXPECT_EQ(ReadFile(target), "[S]\nk=2\n");
}

// A system-wide install leaves the files read-only for the user; reading must still work.
TEST_F(ProfileTest, ReadOnlyFileIsReadByAnOrdinaryUser)
{
    WriteFile(Ini(), "[update]\nversion=3.1.4\n");
    ASSERT_EQ(::chmod(Ini().c_str(), 0444), 0);
    // The folder must be traversable for the ordinary user to reach the file.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0755), 0);
    const std::string path = Ini();
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return GetString(path, "update", "version", "0") == "3.1.4"; }));
}

TEST_F(ProfileTest, WriteIntoAReadOnlyFolderFailsAndKeepsTheFile)
{
    WriteFile(Ini(), "[S]\nk=old\n");
    ASSERT_EQ(::chmod(Ini().c_str(), 0666), 0);
    // A 0555 folder forbids creating a temporary beside the file, so the write fails even though
    // the file itself is writable.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0555), 0);
    const std::string path = Ini();
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return !WriteString(path, "S", "k", "new"); }));
    EXPECT_EQ(ReadFile(Ini()), "[S]\nk=old\n");
}

// A file that exists but cannot be read must not be replaced by one holding only the new key.
TEST_F(ProfileTest, UnreadableFileIsNotOverwritten)
{
    WriteFile(Ini(), "[S]\nk=old\nother=keep\n");
    // Mode 0200 leaves the owner write access but no read access.
    ASSERT_EQ(::chmod(Ini().c_str(), 0200), 0);
    // The open folder would let the ordinary user create and rename a temporary, so only the
    // refusal to write what it cannot read keeps the file intact.
    ASSERT_EQ(::chmod(m_folder.Path().c_str(), 0777), 0);
    // When running as root, the file is handed to root so it is not the ordinary user's own.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Ini().c_str(), 0, 0), 0);
    }
    const std::string path = Ini();
    EXPECT_TRUE(RunAsOrdinaryUser([&] { return !WriteString(path, "S", "k", "new"); }));
    EXPECT_EQ(ReadFile(Ini()), "[S]\nk=old\nother=keep\n");
}

} // namespace
} // namespace telvara::profile
