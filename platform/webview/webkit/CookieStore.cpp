// Keeps persistent cookies in a private SQLite file of the user's data folder.
#include "platform/webview/CookieStore.h"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "platform/webview/webkit/SharedWebProcess.h"
#include "platform/UniqueFd.h"

namespace telvara {

namespace {

// A folder of ours that only its owner may enter.
bool EnsurePrivateFolder(const std::string& folder)
{
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
        return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return false;
    return (info.st_mode & 077) == 0 || chmod(folder.c_str(), info.st_mode & 0700) == 0;
}

// The engine's SQLite journal files take the database file's mode, so the file is made
// private before the engine creates it with the default mode.
bool EnsurePrivateFile(const std::string& path)
{
    const UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fd.Get() < 0)
        return false;
    struct stat info {};
    return fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) &&
           ((info.st_mode & 077) == 0 || fchmod(fd.Get(), info.st_mode & 0600) == 0);
}

} // namespace

bool UsePersistentCookies(const std::string& folder)
{
    if (folder.empty() || !EnsurePrivateFolder(folder))
        return false;
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += kCookieFileName;
    if (!EnsurePrivateFile(path))
        return false;
    WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(ClientWebContext());
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(data);
    webkit_cookie_manager_set_persistent_storage(cookies, path.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return true;
}

} // namespace telvara
