// Where an instance lives: its name, the private runtime folder and its lock and socket paths.
#include "platform/instance/SingleInstance.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/instance/posix/LocalSocketAddress.h"

namespace telvara {
namespace {

// The 32-bit FNV-1a hash: a stable, well-spread number for the installation folder.
constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

// The instance name keeps its established shape of four numbers after the application name;
// the second and the fourth do not vary.
constexpr unsigned kNameSecondField = 8u;
constexpr unsigned kNameFourthField = 0u;

// A private folder grants nothing to its group or to others.
constexpr mode_t kGroupAndOtherAccess = 077;
constexpr mode_t kPrivateDirectoryMode = 0700;

std::uint32_t Fnv1a(std::string_view text)
{
    std::uint32_t hash = kFnvOffsetBasis;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= kFnvPrime;
    }
    return hash;
}

bool IsPrivateDirectory(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & kGroupAndOtherAccess) == 0;
}

} // namespace

std::string MakeInstanceName(std::string_view appName, std::string_view installFolder, uid_t uid)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ":%x:%x:%x:%x", Fnv1a(installFolder), kNameSecondField,
                  static_cast<unsigned>(uid), kNameFourthField);
    return std::string(appName) + numbers;
}

std::optional<std::string> PrivateRuntimeDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateDirectory(runtime)) {
        return std::string(runtime);
    }
    const std::string fallback = "/tmp/telvara-" + std::to_string(getuid());
    if (mkdir(fallback.c_str(), kPrivateDirectoryMode) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat info {};
    if (lstat(fallback.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid()) {
        return std::nullopt; // a symbolic link or somebody else's directory
    }
    if ((info.st_mode & kGroupAndOtherAccess) != 0 && chmod(fallback.c_str(), kPrivateDirectoryMode) != 0) {
        return std::nullopt;
    }
    return fallback;
}

std::optional<InstancePaths> InstancePathsFor(std::string_view appName, std::string_view installFolder,
                                              std::optional<std::string> directory)
{
    if (!directory) {
        directory = PrivateRuntimeDirectory();
        if (!directory) {
            return std::nullopt;
        }
    }
    InstancePaths paths;
    paths.name = MakeInstanceName(appName, installFolder, getuid());
    paths.directory = *directory;
    paths.lockFile = *directory + "/" + paths.name + ".lock";
    paths.socketFile = *directory + "/" + paths.name + ".sock";
    sockaddr_un address;
    if (!FillLocalSocketAddress(paths.socketFile, address)) {
        return std::nullopt;
    }
    return paths;
}

} // namespace telvara
