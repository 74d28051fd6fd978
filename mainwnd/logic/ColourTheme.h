// The colour themes the main window's "更换风格" command steps through.
#pragma once

#include <string>

namespace telvara {

// Red, green, blue, black and round again. Each name is a sub-folder of the skin images and is
// stored as "defaultSkin" with its trailing backslash.
class ColourThemeCycle {
public:
    // The next theme name; the first of a run is "red\".
    std::string Next();

private:
    int m_counter = 0;
};

} // namespace telvara
