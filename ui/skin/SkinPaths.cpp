// The skin's folders, computed once from the executable's folder.
#include "ui/skin/SkinPaths.h"

#include <algorithm>

#include "platform/files/ExecutablePath.h"

namespace telvara {

const std::string& ProgramFolder()
{
    return ExecutableFolder();
}

const std::string& ImagesFolder()
{
    // The folder is computed on the first call and cached for the rest of the run.
    static const std::string folder = ProgramFolder() + "images/";
    return folder;
}

std::string SkinImagePath(const std::string& imagesFolder, const std::string& skinFolder, const std::string& path)
{
    // Only the skin folder and entry path have backslashes replaced; imagesFolder is used as
    // given. For example, "blue\\" + "bg.png" gives "blue/bg.png".
    std::string tail = skinFolder + path;
    std::replace(tail.begin(), tail.end(), '\\', '/');
    return imagesFolder + tail;
}

} // namespace telvara
