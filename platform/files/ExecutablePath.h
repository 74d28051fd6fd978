// The running program's own file and folder, read from /proc/self/exe.
#pragma once

#include <string>

namespace telvara {

// Full path of the running executable. Computed on first use and kept for the life of the
// process; empty when the kernel does not tell it.
const std::string& ExecutablePath();

// The executable's folder ending in "/". Falls back to "./" when the path is unknown, so that
// every file name built on it stays a usable relative path.
const std::string& ExecutableFolder();

// The folder part of a path, ending in "/" ("./" when the path has no "/"). The folder of "/x"
// is "/".
std::string FolderOfPath(const std::string& path);

} // namespace telvara
