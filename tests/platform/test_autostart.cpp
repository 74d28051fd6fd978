// Tests of autostart entries: desktop entry text, Exec quoting, access rules and entry names.
#include "platform/files/Autostart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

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

// Each test gets its own temp folder and works in xdg/autostart under it, which exists only once a
// test writes there.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.Valid()); }
    std::string AutostartFolder() const { return m_folder.File("xdg/autostart"); }
    void WriteEntryFile(const std::string& fileName, const std::string& content) const
    {
        std::filesystem::create_directories(AutostartFolder());
        WriteFile(AutostartFolder() + "/" + fileName, content);
    }

    TempFolder m_folder;
};

TEST_F(AutostartTest, WrittenEntryIsAnXdgDesktopEntry)
{
    Autostart autostart(AutostartFolder());
    ASSERT_TRUE(autostart.WriteEntry("veltranoxis", "/opt/telvara/telvara"));
    std::string path = AutostartFolder() + "/veltranoxis.desktop";
    // Seven lines, each ending in a line break; TryExec and Exec hold the program as given, since
    // this path needs no quoting.
    EXPECT_EQ(ReadFile(path), "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Telvara\n"
                              "Icon=com.telvara.Telvara\n"
                              "TryExec=/opt/telvara/telvara\n"
                              "Exec=/opt/telvara/telvara\n"
                              "X-GNOME-Autostart-enabled=true\n");
    // The entry is owner-writable and readable by all: 0644.
    EXPECT_EQ(testing::ModeOf(path), 0644u);
    EXPECT_EQ(autostart.ReadEntry("veltranoxis"), "/opt/telvara/telvara");
}

TEST_F(AutostartTest, ProgramPathsSurviveQuotingAndEscaping)
{
    // Spaces, quotes, shell characters, percent signs, a tab, a line break, non-ASCII text and a
    // trailing space, each of which quoting and escaping must carry through to ReadEntry.
    const char* programs[] = {
        "/opt/telvara/telvara", "/opt/my app/telvara", "/p/with\"quote", "/p/$HOME/x",
        "/p/back\\slash",       "/p/100%/x",           "/p/tab\there",   "/p/new\nline",
        "/p/澄溪/telvara",      "/p/`cmd`;&|<>~*?#()", "/p/'single'",    "/p/trailing ",
    };
    Autostart autostart(AutostartFolder());
    for (const char* program : programs) {
        // The same entry name is written each round, so each write replaces the file.
        ASSERT_TRUE(autostart.WriteEntry("veltranoxis", program)) << program;
        EXPECT_EQ(autostart.ReadEntry("veltranoxis"), program);
        std::string content = ReadFile(AutostartFolder() + "/veltranoxis.desktop");
        // The template has seven line breaks; a path's own line break must be escaped, or this
        // count rises.
        EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 7) << "a line break leaked: " << program;
    }
}

TEST(AutostartQuoting, FollowsTheDesktopEntryRules)
{
    struct Case {
        const char* argument;
        const char* exec;
    };
    // Worked example: "/a\b" needs quotes, the Exec rule doubles its backslash, and the key-file
    // escaping doubles each again, giving four inside quotes; a percent sign is doubled without
    // quotes and an empty argument becomes a pair of quotes.
    for (Case c : {Case{"/opt/telvara/telvara", "/opt/telvara/telvara"}, Case{"/opt/my app/t", "\"/opt/my app/t\""},
                   Case{"/a\\b", "\"/a\\\\\\\\b\""}, Case{"/a\"b", "\"/a\\\\\"b\""}, Case{"/a$b", "\"/a\\\\$b\""},
                   Case{"/a%b", "/a%%b"}, Case{"", "\"\""}})
        EXPECT_EQ(Autostart::QuoteExecArgument(c.argument), c.exec) << c.argument;
}

TEST(AutostartEntryText, ProgramOfHandWrittenEntries)
{
    struct Case {
        const char* text;
        std::optional<std::string> program;
    };
    // Only the first argument of the first Exec in [Desktop Entry] counts; an escaped \s becomes a
    // space that stays inside quotes but ends an unquoted argument, an unterminated quote runs to
    // line end, and an empty program, Hidden=true, another group, no group or unparsable text give
    // nothing.
    const Case cases[] = {
        {"[Desktop Entry]\nExec=/usr/bin/telvara\n", "/usr/bin/telvara"},
        {"[Desktop Entry]\nExec=/usr/bin/telvara --tray %U\n", "/usr/bin/telvara"},
        {"[Desktop Entry]\r\nExec = \"/opt/my app/telvara\" -x\r\n", "/opt/my app/telvara"},
        {"[Desktop Entry]\nExec=\"/opt/my\\sapp\"\n", "/opt/my app"},
        {"[Desktop Entry]\nExec=/opt/my\\sapp\n", "/opt/my"},
        {"[Desktop Entry]\nExec=\"/opt/unterminated quote\n", "/opt/unterminated quote"},
        {"# comment\n[Desktop Entry]\nName=Telvara\nExec=/a\nExec=/b\n", "/a"},
        {"[Desktop Entry]\nExec=\n", std::nullopt},
        {"[Desktop Entry]\nExec=   \n", std::nullopt},
        {"[Desktop Entry]\nExec=\"\"\n", std::nullopt},
        {"[Desktop Entry]\nName=Telvara\n", std::nullopt},
        {"[Desktop Entry]\nExec=/usr/bin/telvara\nHidden=true\n", std::nullopt},
        {"[Desktop Entry]\nExec=/usr/bin/telvara\nHidden=false\n", "/usr/bin/telvara"},
        {"[Desktop Action tray]\nExec=/usr/bin/other\n", std::nullopt},
        {"Exec=/outside/any/group\n", std::nullopt},
        {"", std::nullopt},
        {"\x01\x02garbage\xFF\n[[[\n==\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Autostart::ProgramOfEntry(c.text), c.program) << c.text;
}

TEST_F(AutostartTest, AnEntryWithoutAProgramCountsAsAbsent)
{
    // Exec is there but empty, so the entry reads as absent, just like a name with no file.
    WriteEntryFile("veltranoxis.desktop", "[Desktop Entry]\nType=Application\nExec=\n");
    Autostart autostart(AutostartFolder());
    EXPECT_FALSE(autostart.ReadEntry("veltranoxis"));
    EXPECT_FALSE(autostart.ReadEntry("other"));
}

TEST_F(AutostartTest, WithoutFullAccessNothingIsWrittenOrRemoved)
{
    WriteEntryFile("veltranoxis.desktop", Autostart::EntryText("/opt/old/telvara"));
    // The second argument replaces the access check; refusing every path leaves the instance able
    // only to read.
    Autostart autostart(AutostartFolder(), [](const std::string&) { return false; });
    EXPECT_FALSE(autostart.HasFullAccess());
    EXPECT_FALSE(autostart.WriteEntry("veltranoxis", "/opt/new/telvara"));
    EXPECT_FALSE(autostart.WriteEntry("second", "/opt/new/telvara"));
    EXPECT_FALSE(autostart.RemoveEntry("veltranoxis"));
    // The old file is still read and left as it was.
    EXPECT_EQ(autostart.ReadEntry("veltranoxis"), "/opt/old/telvara") << "reading needs no write access";
    EXPECT_FALSE(Exists(AutostartFolder() + "/second.desktop"));
}

TEST_F(AutostartTest, AMissingFolderIsCreatedOnWrite)
{
    // Neither the folder nor its parents exist yet; access is still granted and the first write
    // creates them.
    Autostart autostart(m_folder.File("etc/xdg/autostart"));
    EXPECT_TRUE(autostart.HasFullAccess());
    EXPECT_FALSE(autostart.ReadEntry("veltranoxis"));
    ASSERT_TRUE(autostart.WriteEntry("veltranoxis", "/opt/telvara/telvara"));
    EXPECT_TRUE(Exists(m_folder.File("etc/xdg/autostart/veltranoxis.desktop")));
}

TEST_F(AutostartTest, EntryNamesMatchFilesCaseInsensitively)
{
    // The file's name differs in case from every name used below.
    WriteEntryFile("Veltranoxis.desktop", Autostart::EntryText("/opt/first"));
    Autostart autostart(AutostartFolder());
    EXPECT_EQ(autostart.ReadEntry("VELTRANOXIS"), "/opt/first");
    // Writing reuses the file that matches ignoring case, so no lower-case second file appears.
    ASSERT_TRUE(autostart.WriteEntry("veltranoxis", "/opt/second"));
    EXPECT_FALSE(Exists(AutostartFolder() + "/veltranoxis.desktop")) << "a second file was made";
    EXPECT_EQ(autostart.ReadEntry("Veltranoxis"), "/opt/second");

    // A second file now matches too; after one RemoveEntry neither is left to read.
    WriteEntryFile("VELTRANOXIS.DESKTOP", Autostart::EntryText("/opt/third"));
    ASSERT_TRUE(autostart.RemoveEntry("veltranoxis"));
    EXPECT_FALSE(autostart.ReadEntry("veltranoxis"));
    // Removal succeeds when nothing is there, so calling it twice is harmless.
    EXPECT_TRUE(autostart.RemoveEntry("veltranoxis")) << "removing an absent entry leaves it absent";
}

TEST_F(AutostartTest, NamesThatCouldLeaveTheFolderAreRefused)
{
    std::filesystem::create_directories(AutostartFolder());
    WriteFile(m_folder.File("xdg/escape.desktop"), Autostart::EntryText("/opt/outside"));
    Autostart autostart(AutostartFolder());
    // Empty, dot and parent names, names with a slash, and an absolute path are refused by
    // reading, writing and removing alike.
    for (const char* name : {"", ".", "..", "../escape", "a/b", "/etc/passwd"}) {
        EXPECT_FALSE(autostart.ReadEntry(name)) << name;
        EXPECT_FALSE(autostart.WriteEntry(name, "/opt/x")) << name;
        EXPECT_FALSE(autostart.RemoveEntry(name)) << name;
    }
    // The file one level up, which "../escape" would reach, is untouched, and no write went into
    // the autostart folder.
    EXPECT_TRUE(Exists(m_folder.File("xdg/escape.desktop")));
    EXPECT_TRUE(std::filesystem::is_empty(AutostartFolder()));
}

TEST_F(AutostartTest, WriteAccessCheckOfTheRealFolder)
{
    std::string file = m_folder.File("plain-file");
    WriteFile(file, "x");
    // A missing path below a writable folder counts as writable; a regular file, or any path
    // beneath one, does not.
    EXPECT_TRUE(Autostart::CanWriteFolder(m_folder.File("")));
    EXPECT_TRUE(Autostart::CanWriteFolder(m_folder.File("missing/deeper/autostart")));
    EXPECT_FALSE(Autostart::CanWriteFolder(file)) << "a file is not a folder";
    EXPECT_FALSE(Autostart::CanWriteFolder(file + "/autostart"));

    // An ordinary user cannot change a folder without write permission (root always could, so
    // the check runs in a child process as an unprivileged user).
    std::string readOnly = m_folder.File("readonly");
    std::filesystem::create_directories(readOnly);
    // The temp root is opened to others for reading and entering, so the unprivileged child can
    // reach readOnly inside it.
    std::filesystem::permissions(m_folder.File(""),
                                 std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                     std::filesystem::perms::others_exec);
    // readOnly gets no write bit for anyone: 0555.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                               std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    // In the child, the folder and a missing path below it must both be unwritable, and a write
    // there must fail.
    EXPECT_TRUE(testing::RunAsOrdinaryUser([&] {
        return !Autostart::CanWriteFolder(readOnly) && !Autostart::CanWriteFolder(readOnly + "/autostart") &&
               !Autostart(readOnly + "/autostart").WriteEntry("veltranoxis", "/opt/x");
    }));
    // The failed write must not even have created the folder.
    EXPECT_FALSE(Exists(readOnly + "/autostart"));
    // Owner write access comes back, which removing the temp tree needs.
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

TEST(AutostartFolderTest, IsTheFirstAbsoluteFolderOfXdgConfigDirs)
{
    testing::ScopedEnvironment environment;
    struct Case {
        const char* dirs;
        const char* folder;
    };
    // Relative and empty entries are skipped, so "relative:/second" gives "/second/autostart";
    // with no absolute entry, or an empty value, the folder is "/etc/xdg/autostart".
    for (Case c : {Case{"/etc/xdg/custom:/etc/xdg", "/etc/xdg/custom/autostart"}, Case{"/only", "/only/autostart"},
                   Case{"relative:/second", "/second/autostart"}, Case{"::/third", "/third/autostart"},
                   Case{"", "/etc/xdg/autostart"}, Case{"relative", "/etc/xdg/autostart"}}) {
        environment.Set("XDG_CONFIG_DIRS", c.dirs);
        EXPECT_EQ(Autostart::SystemFolder(), c.folder) << c.dirs;
    }
    // An unset variable falls back to the same default.
    environment.Unset("XDG_CONFIG_DIRS");
    EXPECT_EQ(Autostart::SystemFolder(), "/etc/xdg/autostart");
}

} // namespace
} // namespace telvara
