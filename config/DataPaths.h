// The installation folder and the paths of the program's data files.
#pragma once

#include <string>

namespace telvara {

// The folder of the program's own executable, ending in "/". Computed on first use and kept.
const std::string& InstallFolder();

// The user's own configuration folder for this program: $XDG_CONFIG_HOME/telvara/ (by default
// ~/.config/telvara/), ending in "/". Empty when neither variable nor a home folder is known.
std::string UserConfigFolder();

// The user's own data folder for this program: $XDG_DATA_HOME/telvara/ (by default
// ~/.local/share/telvara/), ending in "/": the browser's persistent cookies and local storage.
// Empty when neither variable nor a home folder is known.
std::string UserDataFolder();

// Whether this user may create and replace files in the installation folder.
enum class FolderAccess {
    Writable,
    ReadOnly,
};

// A file of this name in the installation folder says that the folder belongs to the system's
// package manager: the client writes nothing there, whoever runs it.
inline constexpr const char* kPackageManagedMarker = "package-managed";

// Where setting.ini, update.dat, host.dat and stid.ini are. Every configuration operation takes
// its paths from one of these, so tests and tools can point the program at any folder.
class DataPaths {
public:
    // All four files directly in folder; a missing trailing "/" is added.
    static DataPaths ForFolder(std::string folder);

    // The files of an installation. When the installation folder is read-only (a system-wide
    // install), setting.ini lives in userConfigFolder instead: the folder is created (0700) and
    // the installation's setting.ini is copied there (0600) when it exists and the user has no
    // copy yet. When the user's folder cannot be made, setting.ini stays in the installation
    // folder, where it can still be read.
    static DataPaths ForInstallation(const std::string& installFolder, FolderAccess access,
                                     const std::string& userConfigFolder);

    // As above, with the folder's access tested for this user and UserConfigFolder(). A folder
    // holding kPackageManagedMarker counts as read-only for every user, root too.
    static DataPaths ForInstallation(const std::string& installFolder);

    // The process-wide paths for InstallFolder(), computed on first use and kept.
    static const DataPaths& Installed();

    const std::string& Folder() const { return m_folder; }
    const std::string& SettingFile() const { return m_settingFile; }
    const std::string& UpdateFile() const { return m_updateFile; }
    const std::string& HostFile() const { return m_hostFile; }
    const std::string& StidFile() const { return m_stidFile; }

private:
    explicit DataPaths(std::string folder);

    std::string m_folder;
    std::string m_settingFile;
    std::string m_updateFile;
    std::string m_hostFile;
    std::string m_stidFile;
};

} // namespace telvara
