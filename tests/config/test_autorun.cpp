// Tests of the autorun entry: enabling, reading back, access rules and the 254-byte limit.
#include "config/AutoRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files/ExecutablePath.h"
#include "tests/support/Files.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

namespace telvara {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

class AutoRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }
    // The autostart folder sits two levels below the temporary folder. It does not exist until
    // PlaceEntry or a write creates it.
    std::string Folder() const { return m_folder.File("xdg/autostart"); }
    std::string EntryPath() const { return Folder() + "/veltranoxis.desktop"; }
    // Roots(false) makes every access check fail, so tests reach the no-access paths without
    // changing real permissions.
    RegistryRoots Roots(bool writable = true) const
    {
        return RegistryRoots{m_folder.File("registry.ini"), Folder(),
                             [writable](const std::string&) { return writable; }};
    }
    void PlaceEntry(const std::string& content) const
    {
        std::filesystem::create_directories(Folder());
        WriteFile(EntryPath(), content);
    }

    TempFolder m_folder;
};

TEST_F(AutoRunTest, SetThenEnabled)
{
    EXPECT_FALSE(IsAutoRunEnabled(kAutoRunName, Roots()));
    ASSERT_TRUE(SetAutoRun(kAutoRunName, Roots(), "/opt/Telvara Client/telvara"));
    EXPECT_TRUE(IsAutoRunEnabled(kAutoRunName, Roots()));
    EXPECT_TRUE(IsAutoRunEnabled("VELTRANOXIS", Roots())) << "value names ignore case";
    // A path containing a space is written quoted. The 254-byte test shows that a path without
    // spaces stays unquoted.
    EXPECT_NE(ReadFile(EntryPath()).find("Exec=\"/opt/Telvara Client/telvara\"\n"), std::string::npos);

    // The same value reads back through the registry view at LocalMachine with the string type.
    RegistryKey key(Roots());
    key.SetRoot(RootKey::LocalMachine);
    ASSERT_TRUE(key.Open("SOFTWARE\\microsoft\\windows\\currentversion\\run"));
    EXPECT_EQ(key.ReadString(kAutoRunName, ""), "/opt/Telvara Client/telvara");
    EXPECT_EQ(key.ValueType(kAutoRunName), static_cast<uint32_t>(RegistryType::String));
}

TEST_F(AutoRunTest, EntriesWithoutAProgramCountAsAbsent)
{
    // An empty Exec, Hidden=true, no Exec and an empty file each count as no autorun.
    for (const char* content : {"[Desktop Entry]\nType=Application\nExec=\n", "[Desktop Entry]\nExec=/x\nHidden=true\n",
                                "[Desktop Entry]\nName=Telvara\n", ""}) {
        PlaceEntry(content);
        EXPECT_FALSE(IsAutoRunEnabled(kAutoRunName, Roots())) << content;
    }
}

TEST_F(AutoRunTest, WithoutFullAccessTheEntryIsIgnoredAndNotWritten)
{
    PlaceEntry("[Desktop Entry]\nExec=/opt/telvara/telvara\n");
    EXPECT_TRUE(IsAutoRunEnabled(kAutoRunName, Roots(true)));
    EXPECT_FALSE(IsAutoRunEnabled(kAutoRunName, Roots(false))) << "no full access means the start-up page";
    // With access denied, replacing the entry, adding a second one and removing all fail. The file
    // keeps its bytes and no second entry appears.
    EXPECT_FALSE(SetAutoRun(kAutoRunName, Roots(false), "/opt/other/telvara"));
    EXPECT_FALSE(SetAutoRun("second", Roots(false), "/opt/other/telvara"));
    EXPECT_FALSE(RemoveAutoRun(kAutoRunName, Roots(false)));
    EXPECT_EQ(ReadFile(EntryPath()), "[Desktop Entry]\nExec=/opt/telvara/telvara\n");
    EXPECT_FALSE(Exists(Folder() + "/second.desktop"));
}

TEST_F(AutoRunTest, RealAccessCheckForAnOrdinaryUser)
{
    // Root may write anywhere, so the check runs in a child as an unprivileged user against a
    // folder that user cannot change but can read.
    namespace fs = std::filesystem;
    PlaceEntry(Autostart::EntryText("/opt/telvara/telvara"));
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    // Only the owner can write the temporary folder and xdg. The autostart folder and the entry
    // are read-only for everyone, so the unprivileged child can read but change nothing.
    fs::permissions(m_folder.File(""), readable | fs::perms::owner_write);
    fs::permissions(m_folder.File("xdg"), readable | fs::perms::owner_write);
    fs::permissions(Folder(), readable);
    fs::permissions(EntryPath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // No access function is given here, so the child's answers come from the folders' actual
    // permissions.
    RegistryRoots roots{m_folder.File("registry.ini"), Folder(), {}};

    EXPECT_TRUE(testing::RunAsOrdinaryUser([&] {
        // The entry is readable, yet without write access it counts as not enabled, and a new
        // write fails.
        return Autostart(Folder()).ReadEntry(kAutoRunName) == "/opt/telvara/telvara" &&
               !IsAutoRunEnabled(kAutoRunName, roots) && !SetAutoRun(kAutoRunName, roots, "/tmp/evil");
    }));
    EXPECT_NE(ReadFile(EntryPath()).find("Exec=/opt/telvara/telvara\n"), std::string::npos);
    // Owner write access comes back so that removing the temporary folder can delete the entry.
    fs::permissions(Folder(), fs::perms::owner_all);
}

TEST_F(AutoRunTest, ProgramPathsLongerThan254BytesAreNotWritten)
{
    // 254 bytes in all ("/" plus 253) are accepted; 255 bytes are refused.
    std::string path254 = "/" + std::string(253, 'p');
    std::string path255 = "/" + std::string(254, 'q');
    ASSERT_TRUE(SetAutoRun(kAutoRunName, Roots(), path254));
    EXPECT_NE(ReadFile(EntryPath()).find("Exec=" + path254 + "\n"), std::string::npos);
    EXPECT_FALSE(SetAutoRun(kAutoRunName, Roots(), path255));
    EXPECT_EQ(ReadFile(EntryPath()).find(path255), std::string::npos) << "the earlier entry stays";
    // An empty program is refused too, and the earlier entry still counts.
    EXPECT_FALSE(SetAutoRun(kAutoRunName, Roots(), ""));
    EXPECT_TRUE(IsAutoRunEnabled(kAutoRunName, Roots()));
}

TEST_F(AutoRunTest, AnEntryTooLongForTheReadBufferCountsAsAbsent)
{
    // At 255 bytes the entry reads as absent, while 254 bytes reads as enabled.
    PlaceEntry(Autostart::EntryText("/" + std::string(254, 'r')));
    EXPECT_FALSE(IsAutoRunEnabled(kAutoRunName, Roots()));
    PlaceEntry(Autostart::EntryText("/" + std::string(253, 'r')));
    EXPECT_TRUE(IsAutoRunEnabled(kAutoRunName, Roots()));
}

TEST_F(AutoRunTest, MissingFolderIsCreatedWhenItsParentIsWritable)
{
    // Neither etc nor etc/xdg exists, so the write must create the whole chain below the temporary
    // folder.
    RegistryRoots roots{m_folder.File("registry.ini"), m_folder.File("etc/xdg/autostart"), {}};
    EXPECT_FALSE(IsAutoRunEnabled(kAutoRunName, roots));
    ASSERT_TRUE(SetAutoRun(kAutoRunName, roots, "/opt/telvara/telvara"));
    EXPECT_TRUE(IsAutoRunEnabled(kAutoRunName, roots));
}

TEST_F(AutoRunTest, RemoveMakesItAbsent)
{
    ASSERT_TRUE(SetAutoRun(kAutoRunName, Roots(), "/opt/telvara/telvara"));
    ASSERT_TRUE(RemoveAutoRun(kAutoRunName, Roots()));
    EXPECT_FALSE(IsAutoRunEnabled(kAutoRunName, Roots()));
    EXPECT_FALSE(Exists(EntryPath()));
}

TEST_F(AutoRunTest, DefaultsUseTheRunningProgramAndTheXdgFolders)
{
    // The test is skipped when the program's own path is empty or over kRegistryWriteLimit, since
    // no entry could hold it.
    if (ExecutablePath().empty() || ExecutablePath().size() > kRegistryWriteLimit)
        GTEST_SKIP() << "the test program's path does not fit an autorun entry";
    // This puts a folder of the test first among the system configuration folders, so the default
    // calls use it.
    testing::ScopedEnvironment environment("XDG_CONFIG_DIRS", m_folder.File("sysxdg") + ":/etc/xdg");

    bool enabledBefore = IsAutoRunEnabled(kAutoRunName);
    bool set = SetAutoRun(kAutoRunName);
    bool enabledAfter = IsAutoRunEnabled(kAutoRunName);
    // Reading that first listed folder directly shows that the default write went there.
    std::optional<std::string> program = Autostart(m_folder.File("sysxdg/autostart")).ReadEntry(kAutoRunName);

    // Every result is captured before the variable is restored, and only then checked.
    environment.Restore();
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(set);
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(program, ExecutablePath());
}

} // namespace
} // namespace telvara
