// Whole-file replacement through a temporary file and rename.
#include "platform/files/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UniqueFd.h"

namespace telvara {

namespace {

// Loops until every byte is written, because write may accept only part of the buffer. A call
// interrupted by a signal is retried. Any other error returns false, and the bytes already written
// stay in the file.
bool WriteAll(int fd, std::string_view content)
{
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// Gives the folder to fsync after the rename. A bare name gives ".", "/name" gives "/", and
// "/a/b/c" gives "/a/b".
std::string FolderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

bool ReplaceFileContent(const std::string& path, std::string_view content, mode_t mode, bool keepExistingMode)
{
    struct stat existing {};
    // With keepExistingMode, the permission bits of an existing file replace the mode passed in;
    // the 07777 mask keeps the setuid, setgid and sticky bits as well. When stat fails, for
    // example because there is no file yet, the given mode is used.
    if (keepExistingMode && ::stat(path.c_str(), &existing) == 0)
        mode = existing.st_mode & 07777;

    // The temporary file sits beside the target, so the rename never crosses file systems. mkstemp
    // replaces the X's and creates the file exclusively.
    std::string temporary = path + ".tmp-XXXXXX";
    UniqueFd fd(::mkstemp(temporary.data()));
    if (!fd.IsValid())
        return false;

    // The mode is set before any content is written. fsync runs before the rename, so the target
    // name never points at unflushed data.
    bool ok = ::fchmod(fd.Get(), mode) == 0 && WriteAll(fd.Get(), content) && ::fsync(fd.Get()) == 0;
    // Close is attempted even after an earlier failure, and a failing close also counts as a
    // failure.
    ok = (fd.Close() == 0) && ok;
    if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }

    // Make the rename itself durable.
    UniqueFd folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure to open or sync the folder is ignored, because the content is already in place.
    if (folder.IsValid())
        ::fsync(folder.Get());
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& content)
{
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsValid())
        return false;
    // The caller's string is cleared only after the open succeeds. If a read fails partway, the
    // string keeps what was read up to then.
    content.clear();
    char buffer[8192];
    for (;;) {
        ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        content.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace telvara
