// Installation folder, data file paths and the per-user home of setting.ini.
#include "config/DataPaths.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/ExecutablePath.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvara {

namespace {

constexpr const char* kSettingName = "setting.ini";

// An empty folder means the current one: "" gives "./", "/opt/t" gives "/opt/t/".
std::string WithTrailingSlash(std::string folder)
{
    if (folder.empty())
        return "./";
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

std::string HomeFolder()
{
    // HOME counts only when absolute; otherwise the password database entry of the real user, and
    // empty when neither gives one.
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    struct passwd entry {};
    struct passwd* result = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &result) == 0 && result && result->pw_dir)
        return result->pw_dir;
    return {};
}

// Creates every missing folder of path with mode 0700; true when the folder exists afterwards.
bool MakeFolders(const std::string& path)
{
    // Starts after the leading '/' so the root is never made. Example: "/home/u/.config/telvara"
    // tries "/home", "/home/u", "/home/u/.config" and then the full path, with each existing one
    // tolerated through EEXIST.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    // EEXIST also covers a plain file of that name, so the final stat confirms a folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

const std::string& InstallFolder()
{
    return ExecutableFolder();
}

namespace {

// The client's folder under an XDG base directory: the variable's value when it is absolute
// (a relative value is invalid and ignored), else the home folder's fallback.
std::string UserBaseFolder(const char* variable, const char* homeFallback)
{
    // Example: with XDG_CONFIG_HOME unset and HOME "/home/u", the result is
    // "/home/u/.config/telvara/".
    if (const char* base = std::getenv(variable); base && base[0] == '/')
        return WithTrailingSlash(base) + "telvara/";
    std::string home = HomeFolder();
    if (home.empty())
        return {};
    return WithTrailingSlash(home) + homeFallback + "telvara/";
}

} // namespace

std::string UserConfigFolder()
{
    return UserBaseFolder("XDG_CONFIG_HOME", ".config/");
}

std::string UserDataFolder()
{
    return UserBaseFolder("XDG_DATA_HOME", ".local/share/");
}

DataPaths::DataPaths(std::string folder)
    : m_folder(WithTrailingSlash(std::move(folder))), m_settingFile(m_folder + kSettingName),
      m_updateFile(m_folder + "update.dat"), m_hostFile(m_folder + "host.dat"), m_stidFile(m_folder + "stid.ini")
{
}

DataPaths DataPaths::ForFolder(std::string folder)
{
    return DataPaths(std::move(folder));
}

DataPaths DataPaths::ForInstallation(const std::string& installFolder, FolderAccess access,
                                     const std::string& userConfigFolder)
{
    DataPaths paths(installFolder);
    // A writable installation, or no user folder at all, keeps setting.ini beside the program.
    if (access == FolderAccess::Writable || userConfigFolder.empty())
        return paths;

    const std::string userFolder = WithTrailingSlash(userConfigFolder);
    const std::string userFile = userFolder + kSettingName;
    // The trailing slash is cut so that the last part MakeFolders makes is the folder itself; if
    // it cannot be made, the installation's file is used.
    if (!MakeFolders(userFolder.substr(0, userFolder.size() - 1)))
        return paths;
    // A first run copies the installed setting.ini once. An unreadable installed file is not
    // copied and the user path is still used, while a failed copy falls back to the installation's
    // file.
    if (!FileExists(userFile)) {
        std::string installed;
        if (ReadWholeFile(paths.m_settingFile, installed) && !ReplaceFileContent(userFile, installed, 0600, false))
            return paths;
    }
    paths.m_settingFile = userFile;
    return paths;
}

DataPaths DataPaths::ForInstallation(const std::string& installFolder)
{
    // Writable needs both write access and no package-managed marker file in the folder.
    const bool writable = ::access(installFolder.c_str(), W_OK) == 0 &&
                          !FileExists(WithTrailingSlash(installFolder) + kPackageManagedMarker);
    FolderAccess access = writable ? FolderAccess::Writable : FolderAccess::ReadOnly;
    return ForInstallation(installFolder, access, UserConfigFolder());
}

const DataPaths& DataPaths::Installed()
{
    // Computed on the first call and kept for the whole run; later changes to the environment or
    // the folders do not move it.
    static const DataPaths paths = ForInstallation(InstallFolder());
    return paths;
}

} // namespace telvara
