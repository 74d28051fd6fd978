// The installation folder, the data file paths and the per-user home of setting.ini.
#include "config/DataPaths.h"

#include "config/Settings.h"
#include "platform/files/ExecutablePath.h"
#include "tests/support/Files.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <gtest/gtest.h>

namespace telvara {
namespace {

using testing::ScopedEnvironment;

using testing::Exists;
using testing::ModeOf;
using testing::ReadFile;
using testing::RunAsOrdinaryUser;
using testing::TempFolder;
using testing::WriteFile;

TEST(FolderOfPath, KeepsEverythingUpToTheLastSlash)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/telvara/telvara", "/opt/telvara/"}, {"/telvara", "/"}, {"telvara", "./"}, {"a/b/", "a/b/"}, {"", "./"},
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderOfPath(path), folder) << path;
}

TEST(InstallFolder, IsTheFolderOfTheRunningProgram)
{
    const std::string& folder = InstallFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(Exists(folder + "config_tests"));
    EXPECT_EQ(ExecutablePath(), folder + "config_tests");
    EXPECT_EQ(&DataPaths::Installed(), &DataPaths::Installed());
    EXPECT_EQ(DataPaths::Installed().HostFile(), folder + "host.dat");
}

TEST(DataPaths, ForFolderNamesTheFourFiles)
{
    for (const char* folder : {"/srv/t", "/srv/t/"}) {
        const DataPaths paths = DataPaths::ForFolder(folder);
        EXPECT_EQ(paths.Folder(), "/srv/t/");
        EXPECT_EQ(paths.SettingFile(), "/srv/t/setting.ini");
        EXPECT_EQ(paths.UpdateFile(), "/srv/t/update.dat");
        EXPECT_EQ(paths.HostFile(), "/srv/t/host.dat");
        EXPECT_EQ(paths.StidFile(), "/srv/t/stid.ini");
    }
}

TEST(UserConfigFolder, FollowsTheBaseDirectoryRules)
{
    struct Case {
        const char* configHome;
        const char* expected;
    };
    const Case cases[] = {
        {"/xdg/config", "/xdg/config/telvara/"},
        {"/xdg/config/", "/xdg/config/telvara/"},
        {"relative/ignored", "/home/tester/.config/telvara/"},
        {"", "/home/tester/.config/telvara/"},
        {nullptr, "/home/tester/.config/telvara/"},
    };
    ScopedEnvironment home("HOME", "/home/tester");
    for (const auto& c : cases) {
        ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(UserConfigFolder(), c.expected) << (c.configHome ? c.configHome : "(unset)");
    }
}

TEST(UserDataFolder, FollowsTheBaseDirectoryRules)
{
    ScopedEnvironment home("HOME", "/home/tester");
    const std::pair<const char*, const char*> cases[] = {
        {"/xdg/data", "/xdg/data/telvara/"},
        {"/xdg/data/", "/xdg/data/telvara/"},
        {"relative/ignored", "/home/tester/.local/share/telvara/"},
        {"", "/home/tester/.local/share/telvara/"},
        {nullptr, "/home/tester/.local/share/telvara/"},
    };
    for (const auto& [dataHome, expected] : cases) {
        ScopedEnvironment variable("XDG_DATA_HOME", dataHome);
        EXPECT_EQ(UserDataFolder(), expected) << (dataHome ? dataHome : "(unset)");
    }
}

class InstallationTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_install.Valid() && m_user.Valid()); }
    std::string InstallSetting() const { return m_install.File("setting.ini"); }
    // A folder two levels below the user's temporary folder, so that creating parents is shown.
    std::string UserFolder() const { return m_user.File("config/telvara/"); }

    TempFolder m_install;
    TempFolder m_user;
};

TEST_F(InstallationTest, WritableInstallationKeepsSettingIniBesideTheProgram)
{
    WriteFile(InstallSetting(), "[Setting]\nwinWidth=900\n");
    const DataPaths paths = DataPaths::ForInstallation(m_install.Path(), FolderAccess::Writable, UserFolder());
    EXPECT_EQ(paths.SettingFile(), InstallSetting());
    EXPECT_FALSE(Exists(UserFolder()));
}

TEST_F(InstallationTest, ReadOnlyInstallationCopiesSettingIniForTheUser)
{
    WriteFile(InstallSetting(), "; shipped\n[Setting]\nwinWidth=900\n");
    const DataPaths paths = DataPaths::ForInstallation(m_install.Path(), FolderAccess::ReadOnly, UserFolder());
    EXPECT_EQ(paths.SettingFile(), UserFolder() + "setting.ini");
    EXPECT_EQ(paths.HostFile(), m_install.File("host.dat"));
    EXPECT_EQ(ReadFile(paths.SettingFile()), "; shipped\n[Setting]\nwinWidth=900\n");
    EXPECT_EQ(ModeOf(paths.SettingFile()), 0600u);
    EXPECT_EQ(ModeOf(m_user.File("config")), 0700u);
    EXPECT_EQ(ModeOf(UserFolder()), 0700u);

    // Writes go to the user's copy; the shipped file stays as it is.
    ASSERT_TRUE(SaveThemeName("red\\", paths));
    EXPECT_EQ(LoadSettings(paths).defaultSkin, "red\\");
    EXPECT_EQ(ReadFile(InstallSetting()), "; shipped\n[Setting]\nwinWidth=900\n");
}

TEST_F(InstallationTest, AnExistingUserCopyIsNeverReplaced)
{
    WriteFile(InstallSetting(), "[Setting]\nwinWidth=900\n");
    std::filesystem::create_directories(UserFolder());
    WriteFile(UserFolder() + "setting.ini", "[Setting]\nwinWidth=1200\n");
    const DataPaths paths = DataPaths::ForInstallation(m_install.Path(), FolderAccess::ReadOnly, UserFolder());
    EXPECT_EQ(LoadSettings(paths).winWidth, 1200);
}

TEST_F(InstallationTest, WithoutAShippedFileTheUserFileStartsAbsent)
{
    const DataPaths paths = DataPaths::ForInstallation(m_install.Path(), FolderAccess::ReadOnly, UserFolder());
    EXPECT_EQ(paths.SettingFile(), UserFolder() + "setting.ini");
    EXPECT_FALSE(Exists(paths.SettingFile()));
    EXPECT_EQ(LoadSettings(paths).winWidth, 800);
}

TEST_F(InstallationTest, WhenTheUserFolderCannotBeMadeTheShippedFileIsStillRead)
{
    WriteFile(InstallSetting(), "[Setting]\nwinWidth=900\n");
    WriteFile(m_user.File("config"), "a file where a folder should be");
    const DataPaths paths = DataPaths::ForInstallation(m_install.Path(), FolderAccess::ReadOnly, UserFolder());
    EXPECT_EQ(paths.SettingFile(), InstallSetting());
    EXPECT_EQ(LoadSettings(paths).winWidth, 900);
}

// The access test itself, for a user who may not write the installation folder.
TEST_F(InstallationTest, DetectsAReadOnlyInstallationFolder)
{
    WriteFile(InstallSetting(), "[Setting]\nwinWidth=900\n");
    ASSERT_EQ(::chmod(InstallSetting().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(m_install.Path().c_str(), 0555), 0);
    ASSERT_EQ(::chmod(m_user.Path().c_str(), 0777), 0);
    const std::string install = m_install.Path();
    const std::string configHome = m_user.File("config");
    EXPECT_TRUE(RunAsOrdinaryUser([&] {
        testing::ScopedEnvironment environment("XDG_CONFIG_HOME", configHome);
        const DataPaths paths = DataPaths::ForInstallation(install);
        return paths.SettingFile() == configHome + "/telvara/setting.ini" && LoadSettings(paths).winWidth == 900 &&
               SaveThemeName("green\\", paths);
    }));
    EXPECT_EQ(ReadFile(InstallSetting()), "[Setting]\nwinWidth=900\n");
}

// A packaged installation: setting.ini is a link to the administrator's default, and even a
// user who could write the folder (root) keeps settings in the user's own folder.
TEST_F(InstallationTest, APackageManagedFolderKeepsEveryUsersSettingsInTheirOwnFolder)
{
    const std::string shared = m_user.File("etc-setting.ini");
    WriteFile(shared, "[Setting]\nwinWidth=900\n");
    ASSERT_EQ(::symlink(shared.c_str(), InstallSetting().c_str()), 0);
    WriteFile(m_install.File(kPackageManagedMarker), "");
    ScopedEnvironment configHome("XDG_CONFIG_HOME", m_user.File("config").c_str());
    const DataPaths paths = DataPaths::ForInstallation(m_install.Path());
    EXPECT_EQ(paths.SettingFile(), m_user.File("config") + "/telvara/setting.ini");
    ASSERT_TRUE(SaveThemeName("green\\", paths));
    EXPECT_EQ(LoadSettings(paths).winWidth, 900) << "the default was copied";
    EXPECT_EQ(ReadFile(shared), "[Setting]\nwinWidth=900\n");
    EXPECT_TRUE(std::filesystem::is_symlink(InstallSetting()));

    ::unlink(m_install.File(kPackageManagedMarker).c_str());
    EXPECT_EQ(DataPaths::ForInstallation(m_install.Path()).SettingFile(), InstallSetting())
        << "without the marker a writable folder keeps its own file";
}

} // namespace
} // namespace telvara
