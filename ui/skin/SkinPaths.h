// Where the skin's files live: the program folder, its images folder and the default configuration.
#pragma once

#include <string>

namespace telvara {

// The running program's folder, ending in "/".
const std::string& ProgramFolder();
// Program folder + "images/".
const std::string& ImagesFolder();

// images folder + skin folder + path, with any backslash of the stored values read as "/".
std::string SkinImagePath(const std::string& imagesFolder, const std::string& skinFolder, const std::string& path);

} // namespace telvara
