// Reads the executable's path once from /proc/self/exe.
#include "platform/files/ExecutablePath.h"

#include <climits>
#include <string_view>
#include <unistd.h>

namespace telvara {

namespace {

std::string ReadExecutableLink()
{
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<size_t>(length));
            break;
        }
        // The link did not fit; readlink does not say how long it is, so try a larger buffer.
        buffer.resize(buffer.size() * 2);
    }
    // A program whose file was replaced while running (an update) still belongs in its folder.
    constexpr std::string_view deleted = " (deleted)";
    if (buffer.size() > deleted.size() && buffer.ends_with(deleted))
        buffer.resize(buffer.size() - deleted.size());
    return buffer;
}

} // namespace

std::string FolderOfPath(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return path.substr(0, slash + 1);
}

const std::string& ExecutablePath()
{
    static const std::string path = ReadExecutableLink();
    return path;
}

const std::string& ExecutableFolder()
{
    static const std::string folder = ExecutablePath().empty() ? std::string("./") : FolderOfPath(ExecutablePath());
    return folder;
}

} // namespace telvara
